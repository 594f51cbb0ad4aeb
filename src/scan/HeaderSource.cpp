#include "scan/HeaderSource.h"

#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <QFile>
#include <QFileInfo>
#endif

bool HeaderSource::read(qint64 offset, void* out, qint64 size) {
    if (offset < 0 || size < 0)
        return false;
    char* target = static_cast<char*>(out);
    while (size > 0) {
        const QByteArrayView piece = blockAt(offset);
        if (piece.isEmpty())
            return false;
        const qint64 count = qMin<qint64>(piece.size(), size);
        std::memcpy(target, piece.data(), size_t(count));
        target += count;
        offset += count;
        size -= count;
    }
    return true;
}

QByteArrayView HeaderSource::blockAt(qint64 offset) {
    if (offset < 0)
        return {};
    const qint64 blockOffset = offset - offset % m_blockSize;
    const Block* block = load(blockOffset);
    if (!block || offset - blockOffset >= block->size)
        return {};
    return QByteArrayView(block->data.get() + (offset - blockOffset),
                          block->size - (offset - blockOffset));
}

HeaderSource::Block* HeaderSource::load(qint64 blockOffset) {
    for (int i = 0; i < int(m_blocks.size()); ++i) {
        if (m_blocks[i].offset == blockOffset) {
            m_lastUsed = i;
            return &m_blocks[i];
        }
    }
    // Two blocks are enough: a reader goes back at most to the block where
    // the current segment began.
    m_lastUsed = 1 - m_lastUsed;
    Block& block = m_blocks[m_lastUsed];
    if (!block.data)
        block.data = std::make_unique<char[]>(size_t(m_blockSize));
    block.offset = -1;
    const qint64 count = readAt(blockOffset, block.data.get(), m_blockSize);
    if (count <= 0)
        return nullptr;
    block.offset = blockOffset;
    block.size = count;
    return &block;
}

qint64 MemoryHeaderSource::readAt(qint64 offset, char* out, qint64 size) {
    if (offset >= m_bytes.size())
        return 0;
    const qint64 count = qMin(size, m_bytes.size() - offset);
    std::memcpy(out, m_bytes.data() + offset, size_t(count));
    return count;
}

#ifdef Q_OS_UNIX

// Plain descriptors: opening without blocking keeps a pipe from stalling the
// scan, and pread needs no seek.
struct FileHeaderSource::Handle {
    int fd = -1;
};

FileHeaderSource::FileHeaderSource(const QString& path) : m_handle(std::make_unique<Handle>()) {
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return;
    }
    m_handle->fd = fd;
}

FileHeaderSource::~FileHeaderSource() {
    if (m_handle->fd >= 0)
        ::close(m_handle->fd);
}

bool FileHeaderSource::isOpen() const {
    return m_handle->fd >= 0;
}

qint64 FileHeaderSource::readAt(qint64 offset, char* out, qint64 size) {
    if (m_handle->fd < 0)
        return -1;
    // A regular file reads short only at its end.
    for (;;) {
        const ssize_t count = ::pread(m_handle->fd, out, size_t(size), off_t(offset));
        if (count >= 0 || errno != EINTR)
            return count;
    }
}

#else

struct FileHeaderSource::Handle {
    QFile file;
};

FileHeaderSource::FileHeaderSource(const QString& path) : m_handle(std::make_unique<Handle>()) {
    if (!QFileInfo(path).isFile())
        return;
    m_handle->file.setFileName(path);
    m_handle->file.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

FileHeaderSource::~FileHeaderSource() = default;

bool FileHeaderSource::isOpen() const {
    return m_handle->file.isOpen();
}

qint64 FileHeaderSource::readAt(qint64 offset, char* out, qint64 size) {
    if (!m_handle->file.isOpen() || !m_handle->file.seek(offset))
        return -1;
    return m_handle->file.read(out, size);
}

#endif
