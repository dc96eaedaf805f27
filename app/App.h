// The main window: the sidebar of views and the content area.
#pragma once

#include <QMainWindow>

class QFrame;

namespace corvello {

class App : public QMainWindow {
    Q_OBJECT
public:
    explicit App(QWidget* parent = nullptr);

    void pulisci_file_temporanei();
    void crea_area_contenuto();
    void pulisci_contenuto();

    QFrame* content_frame() const { return content_frame_; }

private:
    QFrame* content_frame_ = nullptr;
};

} // namespace corvello
