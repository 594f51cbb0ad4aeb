#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// Positional reads from the start of an image file. Header readers ask for
// many small pieces (a marker here, a tag there); the source keeps the last
// blocks it read so that a header walk costs one system call per block and
// skipping a large chunk costs nothing.
class HeaderSource {
public:
    static constexpr std::int64_t kBlockSize = 4096;

    virtual ~HeaderSource() = default;
    explicit HeaderSource(std::int64_t blockSize = kBlockSize)
        : m_blockSize(std::max<std::int64_t>(1, blockSize)) {}
    HeaderSource(const HeaderSource&) = delete;
    HeaderSource& operator=(const HeaderSource&) = delete;

    // Copies `size` bytes at `offset` into `out`; false when the source ends
    // first or cannot be read.
    bool read(std::int64_t offset, void* out, std::int64_t size);

    // The bytes from `offset` to the end of their block (empty at the end of
    // the source). The view stays valid until the next call.
    std::string_view blockAt(std::int64_t offset);

protected:
    // Reads up to `size` bytes at `offset`; the count read, 0 at the end,
    // negative on an error.
    virtual std::int64_t readAt(std::int64_t offset, char* out, std::int64_t size) = 0;

private:
    struct Block {
        std::int64_t offset = -1;
        std::int64_t size = 0;
        std::unique_ptr<char[]> data;
    };
    Block* load(std::int64_t blockOffset);

    std::int64_t m_blockSize;
    std::array<Block, 2> m_blocks;
    int m_lastUsed = 0;
};

// A source over an image file on disk. Anything but a regular file (a
// folder, a pipe, a device) counts as unreadable, so a stray pipe in a scanned
// folder cannot block the caller. The path is in the system's 8-bit encoding.
class FileHeaderSource final : public HeaderSource {
public:
    explicit FileHeaderSource(const std::string& localPath);
    ~FileHeaderSource() override;
    bool isOpen() const;

protected:
    std::int64_t readAt(std::int64_t offset, char* out, std::int64_t size) override;

private:
    struct Handle;
    std::unique_ptr<Handle> m_handle;
};

// A source over bytes already in memory. A small block size makes every
// header cross block boundaries, which is how the fuzzer uses it.
class MemoryHeaderSource final : public HeaderSource {
public:
    explicit MemoryHeaderSource(std::string_view bytes, std::int64_t blockSize = kBlockSize)
        : HeaderSource(blockSize), m_bytes(bytes) {}

protected:
    std::int64_t readAt(std::int64_t offset, char* out, std::int64_t size) override;

private:
    std::string_view m_bytes;
};
