// A view that shows only its heading: the place of a view that is still to come.
#pragma once

#include <QWidget>

namespace corvello {

class VistaSegnaposto : public QWidget {
    Q_OBJECT
public:
    VistaSegnaposto(const QString& titolo, QWidget* genitore);
};

} // namespace corvello
