#pragma once

#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

#include <array>
#include <memory>

// Positional reads from the start of an image file. Header readers ask for
// many small pieces (a marker here, a tag there); the source keeps the last
// blocks it read so that a header walk costs one system call per block and
// skipping a large chunk costs nothing.
class HeaderSource {
public:
    static constexpr qint64 kBlockSize = 4096;

    virtual ~HeaderSource() = default;
    explicit HeaderSource(qint64 blockSize = kBlockSize)
        : m_blockSize(qMax<qint64>(1, blockSize)) {}
    HeaderSource(const HeaderSource&) = delete;
    HeaderSource& operator=(const HeaderSource&) = delete;

    // Copies `size` bytes at `offset` into `out`; false when the source ends
    // first or cannot be read.
    bool read(qint64 offset, void* out, qint64 size);

    // The bytes from `offset` to the end of their block (empty at the end of
    // the source). The view stays valid until the next call.
    QByteArrayView blockAt(qint64 offset);

protected:
    // Reads up to `size` bytes at `offset`; the count read, 0 at the end,
    // negative on an error.
    virtual qint64 readAt(qint64 offset, char* out, qint64 size) = 0;

private:
    struct Block {
        qint64 offset = -1;
        qint64 size = 0;
        std::unique_ptr<char[]> data;
    };
    Block* load(qint64 blockOffset);

    qint64 m_blockSize;
    std::array<Block, 2> m_blocks;
    int m_lastUsed = 0;
};

// A source over an image file on disk. Anything but a regular file (a
// folder, a pipe, a device) counts as unreadable, so a stray pipe in a scanned
// folder cannot block the caller.
class FileHeaderSource final : public HeaderSource {
public:
    explicit FileHeaderSource(const QString& path);
    ~FileHeaderSource() override;
    bool isOpen() const;

protected:
    qint64 readAt(qint64 offset, char* out, qint64 size) override;

private:
    struct Handle;
    std::unique_ptr<Handle> m_handle;
};

// A source over bytes already in memory. A small block size makes every
// header cross block boundaries, which is how the fuzzer uses it.
class MemoryHeaderSource final : public HeaderSource {
public:
    explicit MemoryHeaderSource(QByteArrayView bytes, qint64 blockSize = kBlockSize)
        : HeaderSource(blockSize), m_bytes(bytes) {}

protected:
    qint64 readAt(qint64 offset, char* out, qint64 size) override;

private:
    QByteArrayView m_bytes;
};
