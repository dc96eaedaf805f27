#include "App.h"

#include "database.h"
#include "file_temporanei.h"
#include "tema.h"

#include <QFrame>
#include <QGridLayout>
#include <filesystem>

namespace corvello {

App::App(QWidget* parent) : QMainWindow(parent) {
    std::error_code ec;
    if (!std::filesystem::exists(DATABASE_NAME, ec)) setup_database();

    setWindowTitle(QStringLiteral("Corvello"));
    resize(1500, 950);
    pulisci_file_temporanei();
    crea_area_contenuto();
}

void App::pulisci_file_temporanei() {
    corvello::pulisci_file_temporanei(".");
}

void App::crea_area_contenuto() {
    auto* centro = new QWidget(this);
    auto* griglia = new QGridLayout(centro);
    griglia->setContentsMargins(0, 0, 0, 0);
    content_frame_ = new QFrame(centro);
    content_frame_->setObjectName(QStringLiteral("contenuto"));
    griglia->addWidget(content_frame_, 0, 1);
    griglia->setColumnStretch(1, 1);
    griglia->setRowStretch(0, 1);
    setCentralWidget(centro);
}

void App::pulisci_contenuto() {
    qDeleteAll(content_frame_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
}

} // namespace corvello
