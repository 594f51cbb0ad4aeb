/*
 * Serves small reads at arbitrary offsets from a cache of two blocks. read() collects its bytes
 * piece by piece from blockAt(), which asks load() for the block around an offset; load() calls
 * the virtual readAt() only when neither cached block matches. The views handed out point into the
 * cache buffers, so a later load can overwrite what they show. The file and memory sources supply
 * only readAt(), the file source once for POSIX and once for Windows.
 */
#include "scan/HeaderSource.h"

#include <cerrno>
#include <cstring>
#include <string_view>

#ifdef _WIN32
#include <filesystem>
#include <fstream>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

// A request may cross several blocks. On failure, out may already hold the first part; a size of 0
// succeeds without touching the source.
bool HeaderSource::read(std::int64_t offset, void* out, std::int64_t size) {
    if (offset < 0 || size < 0)
        return false;
    char* target = static_cast<char*>(out);
    while (size > 0) {
        const std::string_view piece = blockAt(offset);
        if (piece.empty())
            return false;
        const std::int64_t count = std::min(std::int64_t(piece.size()), size);
        std::memcpy(target, piece.data(), size_t(count));
        target += count;
        offset += count;
        size -= count;
    }
    return true;
}

std::string_view HeaderSource::blockAt(std::int64_t offset) {
    if (offset < 0)
        return {};
    // With blocks of 4096, offset 5000 lies in the block at 4096: the view starts 904 bytes in and
    // is up to 3192 bytes long.
    const std::int64_t blockOffset = offset - offset % m_blockSize;
    const Block* block = load(blockOffset);
    if (!block || offset - blockOffset >= block->size)
        return {};
    return std::string_view(block->data.get() + (offset - blockOffset),
                            std::size_t(block->size - (offset - blockOffset)));
}

// Returns the cached block, or reads it over the one not used last. Null means the end of the
// source or a read error.
HeaderSource::Block* HeaderSource::load(std::int64_t blockOffset) {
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
    // The buffer is about to be overwritten. If the read fails, the old offset must not match
    // again and pass off stale bytes as that block.
    block.offset = -1;
    const std::int64_t count = readAt(blockOffset, block.data.get(), m_blockSize);
    if (count <= 0)
        return nullptr;
    block.offset = blockOffset;
    // The last block of a source may be short; blockAt() checks against this size, not the block
    // size.
    block.size = count;
    return &block;
}

std::int64_t MemoryHeaderSource::readAt(std::int64_t offset, char* out, std::int64_t size) {
    const auto available = std::int64_t(m_bytes.size());
    if (offset >= available)
        return 0;
    const std::int64_t count = std::min(size, available - offset);
    std::memcpy(out, m_bytes.data() + offset, size_t(count));
    return count;
}

#ifndef _WIN32

// Plain descriptors: opening without blocking keeps a pipe from stalling the
// scan, and pread needs no seek.
struct FileHeaderSource::Handle {
    int fd = -1;
};

FileHeaderSource::FileHeaderSource(const std::string& localPath)
    : m_handle(std::make_unique<Handle>()) {
    const int fd = ::open(localPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    // The check is made on the open descriptor, so it concerns the very file that will be read. A
    // refused file leaves fd at -1, which isOpen() and readAt() test.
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

std::int64_t FileHeaderSource::readAt(std::int64_t offset, char* out, std::int64_t size) {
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
    std::ifstream file;
};

FileHeaderSource::FileHeaderSource(const std::string& localPath)
    : m_handle(std::make_unique<Handle>()) {
    // With an error code the check returns false on failure instead of throwing.
    std::error_code error;
    if (!std::filesystem::is_regular_file(localPath, error))
        return;
    m_handle->file.open(localPath, std::ios::binary);
}

FileHeaderSource::~FileHeaderSource() = default;

bool FileHeaderSource::isOpen() const {
    return m_handle->file.is_open();
}

std::int64_t FileHeaderSource::readAt(std::int64_t offset, char* out, std::int64_t size) {
    std::ifstream& file = m_handle->file;
    if (!file.is_open())
        return -1;
    // Reading a short last block sets the end and fail flags, and with the fail flag set the next
    // seek would fail.
    file.clear();
    if (!file.seekg(offset))
        return -1;
    file.read(out, size);
    return file.gcount();
}

#endif
