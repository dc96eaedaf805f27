# Turns the invoice's two schemas into a C++ source of byte arrays, so that the program needs no
# installed schema file. Run by the build: cmake -DFATTURA=… -DFIRMA=… -DUSCITA=… -P incorpora.cmake

function(array_di file nome risultato)
  file(READ "${file}" esadecimale HEX)
  # 32 bytes to a line, each as 0x.., in a constexpr array.
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," byte "${esadecimale}")
  string(REGEX REPLACE "((0x..,){32})" "\\1\n    " byte "${byte}")
  set(${risultato} "constexpr unsigned char ${nome}[] = {\n    ${byte}\n};\n" PARENT_SCOPE)
endfunction()

array_di("${FATTURA}" FATTURA fattura)
array_di("${FIRMA}" FIRMA firma)

file(WRITE "${USCITA}.tmp" "// Made by core/fiscale/schema/incorpora.cmake from the schemas beside it.
#include \"fiscale/schemi.h\"

namespace corvello {

namespace {

${fattura}
${firma}
} // namespace

std::string_view schema_fattura() {
    return {reinterpret_cast<const char*>(FATTURA), sizeof FATTURA};
}

std::string_view schema_firma() {
    return {reinterpret_cast<const char*>(FIRMA), sizeof FIRMA};
}

} // namespace corvello
")
file(COPY_FILE "${USCITA}.tmp" "${USCITA}" ONLY_IF_DIFFERENT)
file(REMOVE "${USCITA}.tmp")
