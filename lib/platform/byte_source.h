// Where a decoder's bytes come from: an open file, read as the decoder asks
// (the file is never read whole, and what follows the picture's data is
// never read at all), or a buffer in memory (fuzz targets, tools, tests).
//
// Reads go through a small buffer of the source's own; positions are
// absolute, so a decoder can seek (a bottom-up BMP reads its rows from the
// end) and two sources over the same file do not disturb each other.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plat::imaging {

class ByteSource {
public:
    // Over `size` bytes at `data`, which must outlive the source.
    ByteSource(const std::uint8_t* data, std::size_t size);
    // Over an open file descriptor (shared: it is closed when the last
    // source over it goes); `size` is the file's size when opened.
    ByteSource(std::shared_ptr<const int> file, std::uint64_t size);

    ByteSource(const ByteSource& other);
    ByteSource& operator=(const ByteSource&) = delete;

    // Up to `count` bytes from the current position; fewer only at the end
    // of the data or on a read error.
    std::size_t Read(void* out, std::size_t count);
    // Moves to an absolute position; false past the end.
    bool Seek(std::uint64_t position);
    bool Skip(std::uint64_t count) { return Seek(position_ + count); }
    // One byte, or -1 at the end.
    int Byte()
    {
        if (next_ < filled_) {
            ++position_;
            return buffer_[next_++];
        }
        std::uint8_t b = 0;
        return Read(&b, 1) == 1 ? b : -1;
    }

    std::uint64_t Position() const { return position_; }
    std::uint64_t Size() const { return size_; }

private:
    bool Fill();

    const std::uint8_t* data_ = nullptr;
    std::shared_ptr<const int> file_;
    std::uint64_t size_ = 0;
    std::uint64_t position_ = 0;
    // File sources: buffer_[next_, filled_) holds the bytes from position_ on.
    std::unique_ptr<std::uint8_t[]> buffer_;
    std::size_t next_ = 0;
    std::size_t filled_ = 0;
};

// Opens a regular file for reading. Fails (false, with `missing` telling a
// name that is not there from one that cannot be read as a file) for
// anything else: a folder, a device, a pipe. Opening does not wait: a pipe
// without a writer would block forever.
bool OpenFileSource(const std::string& hostName, std::unique_ptr<ByteSource>* source, bool* missing);

} // namespace plat::imaging
