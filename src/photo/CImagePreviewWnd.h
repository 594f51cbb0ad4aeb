#pragma once

#include "store/BackgroundTask.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>

// The large view of the current photo: a resizable window whose canvas keeps
// the photo's aspect. The photo is read in a worker thread, only while the
// view is shown; a photo chosen while another is still loading replaces it.
class CImagePreviewWnd : public QWidget {
    Q_OBJECT
public:
    explicit CImagePreviewWnd(QWidget* parent = nullptr);
    ~CImagePreviewWnd() override;

    // The current photo: its name becomes the caption; it is loaded when the
    // view is shown. An empty path leaves the view empty.
    void setPhoto(const QString& path, const QString& name);
    // Shows the view and loads the current photo.
    void showView();
    bool hasImage() const { return !m_image.isNull(); }
    QWidget* canvas() const;
    // Stops a load in progress, waiting a moment at most: a photo whose read
    // never returns is left behind.
    void stopLoading();

Q_SIGNALS:
    // The operator closed the window with its close box.
    void closedByOperator();
    void imageShown();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    class Canvas;
    void loadCurrent();
    void onLoaded(const QImage& image);
    void layOutCanvas();

    Canvas* m_canvas;
    QString m_path;
    QString m_loadingPath;
    QImage m_image;
    bool m_loading = false;
    BackgroundTask m_loader{this};
};
