/*
 * Reads a picture's bytes either straight from a memory buffer or from a file descriptor shared
 * between copies. A file source keeps an absolute position_ and a 64 KiB buffer holding the bytes
 * from position_ - next_ onward. Read copies out of that buffer and calls Fill to refill it at
 * position_ once it is used up. Seek keeps the buffer when the target falls inside it and drops it
 * otherwise. OpenFileSource wraps the descriptor in a shared pointer whose deleter closes it when
 * the last source over it goes.
 */
#include "platform/byte_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

namespace plat::imaging {
namespace {

constexpr std::size_t kBufferBytes = 64 * 1024;

// Deleter of the shared handle: closes the descriptor and frees the int that OpenFileSource
// allocated for it.
void CloseFile(const int* fd)
{
    ::close(*fd);
    delete fd;
}

} // namespace

ByteSource::ByteSource(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

ByteSource::ByteSource(std::shared_ptr<const int> file, std::uint64_t size)
    : file_(std::move(file)), size_(size), buffer_(new (std::nothrow) std::uint8_t[kBufferBytes])
{
}

// A copy shares the data or descriptor but starts at position 0 with its own buffer, so it reads
// independently of the original.
ByteSource::ByteSource(const ByteSource& other) : data_(other.data_), file_(other.file_), size_(other.size_)
{
    if (file_)
        buffer_.reset(new (std::nothrow) std::uint8_t[kBufferBytes]);
}

bool ByteSource::Fill()
{
    next_ = 0;
    filled_ = 0;
    // Without memory for the buffer every read comes up short.
    if (position_ >= size_ || !buffer_)
        return false;
    // At most one buffer, never past the size recorded at open: with size 100000 at position
    // 65536, want is 34464.
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(kBufferBytes, size_ - position_));
    for (;;) {
        // pread reads at an absolute offset and leaves the descriptor's shared offset alone, so
        // sources sharing it do not disturb each other.
        const ssize_t n = ::pread(*file_, buffer_.get(), want, static_cast<off_t>(position_));
        if (n > 0) {
            filled_ = static_cast<std::size_t>(n);
            return true;
        }
        if (n < 0 && errno == EINTR)
            continue;
        return false; // an error, or the file shrank under us
    }
}

std::size_t ByteSource::Read(void* out, std::size_t count)
{
    auto* to = static_cast<std::uint8_t*>(out);
    if (!file_) {
        const std::size_t n =
            position_ < size_ ? static_cast<std::size_t>(std::min<std::uint64_t>(count, size_ - position_)) : 0;
        if (n > 0) // an empty buffer may have no address at all
            std::memcpy(to, data_ + position_, n);
        position_ += n;
        return n;
    }
    std::size_t done = 0;
    while (done < count) {
        // Refill only once the buffer is used up; a failed fill ends the read short.
        if (next_ == filled_ && !Fill())
            break;
        const std::size_t n = std::min(count - done, filled_ - next_);
        std::memcpy(to + done, buffer_.get() + next_, n);
        next_ += n;
        done += n;
        position_ += n;
    }
    return done;
}

bool ByteSource::Seek(std::uint64_t position)
{
    if (position > size_)
        return false;
    // Inside the buffer: move within it; elsewhere: read afresh from there.
    const std::uint64_t bufferStart = position_ - next_;
    // For example, with 65536 bytes filled from offset 0, seeking to 70000 drops the buffer and
    // the next Read fills from 70000.
    if (file_ && position >= bufferStart && position < bufferStart + filled_) {
        next_ = static_cast<std::size_t>(position - bufferStart);
    } else {
        next_ = 0;
        filled_ = 0;
    }
    position_ = position;
    return true;
}

bool OpenFileSource(const std::string& hostName, std::unique_ptr<ByteSource>* source, bool* missing)
{
    *missing = false;
    const int fd = ::open(hostName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        *missing = errno == ENOENT || errno == ENOTDIR;
        return false;
    }
    struct stat status = {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return false;
    }
    int* handle = new (std::nothrow) int(fd);
    if (!handle) {
        ::close(fd);
        return false;
    }
    std::shared_ptr<const int> file;
    try {
        file = std::shared_ptr<const int>(handle, CloseFile);
    } catch (const std::bad_alloc&) {
        return false; // the shared pointer has closed the file already
    }
    // The size is fixed here, so a file that later shrinks makes Fill fail rather than read past
    // its end.
    source->reset(new (std::nothrow) ByteSource(std::move(file), static_cast<std::uint64_t>(status.st_size)));
    return *source != nullptr;
}

} // namespace plat::imaging
