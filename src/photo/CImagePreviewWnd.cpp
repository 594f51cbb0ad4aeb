/*
 * Shows one photo scaled to the window, reading it through a background task. setPhoto() and
 * showView() lead to loadCurrent(), whose result comes back in onLoaded() and goes to the canvas.
 * m_loading lets one read run at a time, and m_loadingPath tells whether its result still belongs
 * to the chosen m_path.
 */
#include "photo/CImagePreviewWnd.h"

#include "photo/Thumbnail.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

class CImagePreviewWnd::Canvas : public QWidget {
public:
    explicit Canvas(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("Image Preview Canvas"));
    }
    void setImage(const QImage& image) {
        m_image = image;
        // Without this a new photo on a canvas of unchanged size would still show the old pixels.
        m_scaled = QPixmap();
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        if (m_image.isNull())
            return;
        // Scaled once per size, so repaints cost nothing.
        if (m_scaled.size() != size())
            m_scaled = QPixmap::fromImage(
                m_image.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        painter.drawPixmap(0, 0, m_scaled);
    }

private:
    QImage m_image;
    QPixmap m_scaled;
};

CImagePreviewWnd::CImagePreviewWnd(QWidget* parent)
    : QWidget(parent, Qt::Window), m_canvas(new Canvas(this)) {
    resize(640, 480);
    m_canvas->setGeometry(QRect());
}

CImagePreviewWnd::~CImagePreviewWnd() {
    stopLoading();
}

QWidget* CImagePreviewWnd::canvas() const { return m_canvas; }

void CImagePreviewWnd::stopLoading() {
    m_loader.stop();
    m_loading = false;
}

void CImagePreviewWnd::setPhoto(const QString& path, const QString& name) {
    m_path = path;
    m_image = QImage();
    m_canvas->setImage(m_image);
    layOutCanvas();
    setWindowTitle(name);
    if (isVisible())
        loadCurrent();
}

void CImagePreviewWnd::showView() {
    show();
    raise();
    if (m_image.isNull())
        loadCurrent();
}

void CImagePreviewWnd::loadCurrent() {
    // One load at a time; onLoaded() starts the photo chosen meanwhile.
    if (m_path.isEmpty() || m_loading)
        return;
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    // Counted in device pixels: a 1280 x 720 screen at ratio 1.5 gives a bound of 1920 x 1080.
    const QSize bound = screen ? screen->size() * screen->devicePixelRatio() : QSize(1920, 1080);
    m_loadingPath = m_path;
    m_loading = true;
    m_loader.start([this, path = m_path, bound](const BackgroundTask::Link& link) {
        // The worker uses its own copies of path and bound, since m_path may change meanwhile.
        const QImage image = Thumbnail::loadPreview(path, bound);
        link.post([this, image] { onLoaded(image); });
    });
}

void CImagePreviewWnd::onLoaded(const QImage& image) {
    m_loading = false;
    // If B is chosen while A loads, A's image is dropped here and B's load starts, provided the
    // view is visible.
    if (m_loadingPath != m_path) {
        if (isVisible())
            loadCurrent();
        return;
    }
    m_image = image;
    m_canvas->setImage(m_image);
    layOutCanvas();
    Q_EMIT imageShown();
}

void CImagePreviewWnd::layOutCanvas() {
    m_canvas->setGeometry(Thumbnail::previewFit(m_image.size(), size()));
}

void CImagePreviewWnd::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layOutCanvas();
}

void CImagePreviewWnd::closeEvent(QCloseEvent* event) {
    // The window is hidden instead of closed, so it keeps its photo for the next showView().
    event->ignore();
    hide();
    Q_EMIT closedByOperator();
}
