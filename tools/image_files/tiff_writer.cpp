/*
 * Writes an image as a TIFF through libtiff, whose I/O callbacks work on the WriteTarget passed as
 * their handle. writeTiff installs the error handlers, opens the handle and calls fill, which sets
 * the tags and then writes the strips. Deflate goes through writeDeflated, which applies the
 * predictor and compresses on several threads before handing libtiff finished strips; the other
 * compressions leave that work to libtiff. Errors gather in gTiffError, a shared buffer cleared at
 * the start of each write, and a write succeeds only if it is still empty after the close.
 */
#include "tiff_writer.h"

#include <sys/stat.h>
#include <tiffio.h>
#include <unistd.h>

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <cerrno>
#include <cstdarg>
#include <thread>
#include <cstdio>
#include <vector>

#include "file_rows.h"
#include "icc_profile.h"

namespace brimvale::cli {

namespace {

// libtiff reports through global handlers; the tool writes one file at a
// time, so one buffer holds the first message of the current write.
char gTiffError[512];

void onTiffError(const char* module, const char* format, va_list args) {
    // A message already in the buffer blocks later ones, so writeTiff must clear it before each
    // write or an old error would be reported again.
    if (gTiffError[0] != '\0') return;
    char message[400];
    std::vsnprintf(message, sizeof message, format, args);
    std::snprintf(gTiffError, sizeof gTiffError, "%s%s%s", module ? module : "", module ? ": " : "", message);
}

// Replaces libtiff's default warning handler, which prints to stderr.
void silently(const char*, const char*, va_list) {}

// libtiff's I/O through the target's descriptor, keeping the first errno.
tmsize_t readProc(thandle_t h, void* data, tmsize_t size) {
    auto* target = static_cast<WriteTarget*>(h);
    const ssize_t n = ::read(target->fd, data, static_cast<std::size_t>(size));
    if (n < 0) target->fail(errno);
    return n;
}
// Reports the full size or -1, so libtiff does not see a partial write as progress.
tmsize_t writeProc(thandle_t h, void* data, tmsize_t size) {
    return static_cast<WriteTarget*>(h)->writeAll(data, static_cast<std::size_t>(size)) ? size : -1;
}
toff_t seekProc(thandle_t h, toff_t offset, int whence) {
    auto* target = static_cast<WriteTarget*>(h);
    // A failed lseek gives -1, which the cast below turns into the largest toff_t, a position that
    // cannot match the one libtiff asked for.
    const off_t at = ::lseek(target->fd, static_cast<off_t>(offset), whence);
    if (at < 0) target->fail(errno);
    return static_cast<toff_t>(at);
}
int closeProc(thandle_t) { return 0; }  // the descriptor belongs to the caller
toff_t sizeProc(thandle_t h) {
    struct stat st{};
    return fstat(static_cast<WriteTarget*>(h)->fd, &st) == 0 ? static_cast<toff_t>(st.st_size) : 0;
}
// Returning 0 tells libtiff that the file cannot be mapped, so it falls back to readProc.
int mapProc(thandle_t, void**, toff_t*) { return 0; }
void unmapProc(thandle_t, void*, toff_t) {}

// The predictor before deflate, as TIFF readers undo it, one row at a time:
// integer channels minus the same channel of the pixel before; float rows
// split into byte planes, most significant first, then each byte minus the
// byte four before.
void predict(unsigned char* row, std::size_t bytes, Depth depth, unsigned char* scratch) {
    if (depth == Depth::U8) {
        // Runs from the end so that row[i - 4] still holds its original value. One channel of 10,
        // 13, 15 becomes 10, 3, 2; going forwards would give 10, 3, 12. The first pixel stays as
        // it is.
        for (std::size_t i = bytes; i-- > 4;) row[i] = static_cast<unsigned char>(row[i] - row[i - 4]);
    } else if (depth == Depth::U16) {
        for (std::size_t i = bytes / 2; i-- > 4;) {
            std::uint16_t a, b;
            std::memcpy(&a, row + 2 * i, 2);
            std::memcpy(&b, row + 2 * (i - 4), 2);
            // The difference wraps modulo 65536, so 5 - 7 is stored as 65534 and the reader's
            // wrapping addition restores 5.
            a = static_cast<std::uint16_t>(a - b);
            std::memcpy(row + 2 * i, &a, 2);
        }
    } else {
        const std::size_t values = bytes / 4;
        // The bytes move across the whole row, so they are read from a copy; shuffling in place
        // would overwrite bytes not yet read.
        std::memcpy(scratch, row, bytes);
        const std::uint32_t one = 1;
        unsigned char little = 0;
        std::memcpy(&little, &one, 1);
        // Plane b starts at b * values. On a little-endian host the most significant byte of value
        // v is at 4 * v + 3, and it goes to row[v] in plane 0.
        for (std::size_t v = 0; v < values; ++v)
            for (std::size_t b = 0; b < 4; ++b) row[b * values + v] = scratch[4 * v + (little ? 3 - b : b)];
        for (std::size_t i = bytes; i-- > 4;) row[i] = static_cast<unsigned char>(row[i] - row[i - 4]);
    }
}

// Deflated strips, made by every processor at once and written in order:
// the compression is most of a TIFF's time.
bool writeDeflated(TIFF* tif, WriteTarget& target, const Image& image, bool linear, std::uint32_t rows,
                   unsigned workers) {
    const std::size_t rowBytes = fileRowBytes(image);
    // Rounds up so that a short last strip counts: 1080 rows in strips of 34 make 1113 / 34 = 32
    // strips, the last holding 26 rows.
    const std::uint32_t strips = (static_cast<std::uint32_t>(image.height) + rows - 1) / rows;
    // Only this many compressed strips are held at once, which limits memory on tall images while
    // giving each worker several strips per round.
    const std::uint32_t batch = workers * 4;
    const std::size_t stripBytes = rows * rowBytes;
    // The worst-case size for a full strip, so incompressible data still fits its buffer.
    const uLong bound = compressBound(static_cast<uLong>(stripBytes));
    std::vector<std::vector<unsigned char>> out(batch, std::vector<unsigned char>(bound));
    std::vector<uLong> sizes(batch);
    for (std::uint32_t first = 0; first < strips; first += batch) {
        const std::uint32_t count = std::min(batch, strips - first);
        std::atomic<std::uint32_t> next{0};
        std::atomic<bool> failed{false};
        auto work = [&] {
            std::vector<unsigned char> strip(stripBytes);
            std::vector<unsigned char> scratch(rowBytes);
            // The atomic counter hands each k to one thread, so out[k] and sizes[k] need no lock.
            for (std::uint32_t k = next++; k < count; k = next++) {
                const std::uint32_t y = (first + k) * rows;
                const std::uint32_t end = std::min<std::uint32_t>(image.height, y + rows);
                for (std::uint32_t r = y; r < end; ++r) {
                    unsigned char* row = strip.data() + (r - y) * rowBytes;
                    fileRows(image, static_cast<std::int32_t>(r), static_cast<std::int32_t>(r + 1), {linear, false}, row, 1);
                    predict(row, rowBytes, image.depth, scratch.data());
                }
                // compress2 reads this as the room available and overwrites it with the compressed
                // size, so it must be reset for each strip.
                sizes[k] = bound;
                if (compress2(out[k].data(), &sizes[k], strip.data(), static_cast<uLong>((end - y) * rowBytes), 6) != Z_OK)
                    failed = true;
            }
        };
        std::vector<std::thread> helpers;
        // Counting starts at 1 because the calling thread works too, and no more threads are
        // started than there are strips.
        for (unsigned t = 1; t < workers && t < count; ++t) helpers.emplace_back(work);
        work();
        for (std::thread& t : helpers) t.join();
        if (failed) {
            // zlib does not report through libtiff's handler, so the message is set here for
            // writeTiff to return.
            std::snprintf(gTiffError, sizeof gTiffError, "deflate failed");
            return false;
        }
        // Writing waits until the helpers have joined and stays on this thread, since a libtiff
        // handle must not be used from several threads at once.
        for (std::uint32_t k = 0; k < count; ++k)
            if (TIFFWriteRawStrip(tif, first + k, out[k].data(), static_cast<tmsize_t>(sizes[k])) < 0) return false;
        target.progress(static_cast<std::int32_t>(std::min<std::uint32_t>(image.height, (first + count) * rows)));
    }
    return true;
}

// Expects the settled lower-case name; anything other than "none" or "lzw", "zip" included, means
// deflate.
std::uint16_t compressionOf(const std::string& name) {
    if (name == "none") return COMPRESSION_NONE;
    if (name == "lzw") return COMPRESSION_LZW;
    return COMPRESSION_ADOBE_DEFLATE;
}

bool fill(TIFF* tif, WriteTarget& target, const Image& image, const FileOptions& options, const FileStamp& stamp,
          bool linear) {
    const std::uint16_t bits = static_cast<std::uint16_t>(static_cast<int>(image.depth));
    const std::uint16_t compression = compressionOf(options.compression);
    const std::size_t rowBytes = fileRowBytes(image);
    // Strips of about 256 KiB: small enough for any reader, large enough to compress well.
    const std::uint32_t rows =
        static_cast<std::uint32_t>(std::clamp<std::size_t>((256u << 10) / rowBytes, 1, static_cast<std::size_t>(image.height)));
    // Declares alpha as not multiplied into the colour, in line with premultiplied being false in
    // the format table's TIFF row.
    const std::uint16_t extra[1] = {EXTRASAMPLE_UNASSALPHA};
    const std::vector<unsigned char> icc = iccProfile(linear);
    bool ok = TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(image.width)) &&
              TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(image.height)) &&
              TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, bits) && TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 4) &&
              TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT,
                           image.depth == Depth::F32 ? SAMPLEFORMAT_IEEEFP : SAMPLEFORMAT_UINT) &&
              TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB) &&
              TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) &&
              TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, extra) &&
              TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT) &&
              TIFFSetField(tif, TIFFTAG_COMPRESSION, compression) && TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, rows) &&
              TIFFSetField(tif, TIFFTAG_ICCPROFILE, static_cast<std::uint32_t>(icc.size()), icc.data());
    // libtiff knows the predictor tag only once a codec that uses it is set, so this follows the
    // compression tag. For deflate the tag only tells readers what to undo: libtiff does not
    // filter raw strips, and predict does that instead.
    if (ok && compression != COMPRESSION_NONE)
        ok = TIFFSetField(tif, TIFFTAG_PREDICTOR,
                          image.depth == Depth::F32 ? PREDICTOR_FLOATINGPOINT : PREDICTOR_HORIZONTAL);
    if (ok && !stamp.software.empty()) ok = TIFFSetField(tif, TIFFTAG_SOFTWARE, stamp.software.c_str());
    // TIFF has no field of its own for the settings: the description holds them.
    if (ok && !stamp.settings.empty()) ok = TIFFSetField(tif, TIFFTAG_IMAGEDESCRIPTION, stamp.settings.c_str());
    if (!ok) return false;

    if (compression == COMPRESSION_ADOBE_DEFLATE)
        return writeDeflated(tif, target, image, linear, rows,
                             static_cast<unsigned>(std::clamp(threadCount(options), 1, 8)));
    std::vector<unsigned char> strip(rows * rowBytes);
    // The strip number s advances with y, and the last strip is cut to the rows that remain.
    for (std::uint32_t y = 0, s = 0; y < static_cast<std::uint32_t>(image.height); y += rows, ++s) {
        const std::uint32_t end = std::min<std::uint32_t>(image.height, y + rows);
        fileRows(image, static_cast<std::int32_t>(y), static_cast<std::int32_t>(end), {linear, false}, strip.data(),
                 threadCount(options));
        if (TIFFWriteEncodedStrip(tif, s, strip.data(), static_cast<tmsize_t>((end - y) * rowBytes)) < 0) return false;
        target.progress(static_cast<std::int32_t>(end));
    }
    return true;
}

}  // namespace

std::string writeTiff(WriteTarget& target, const Image& image, const FileOptions& options, const FileStamp& stamp) {
    TIFFSetErrorHandler(onTiffError);
    TIFFSetWarningHandler(silently);
    // Cleared before opening, because TIFFClientOpen can already report an error.
    gTiffError[0] = '\0';
    const bool linear = image.depth == Depth::F32 && options.encoding == ColorEncoding::Linear;
    // Mode "w" writes in the host's byte order, which writeDeflated relies on: its raw strips hold
    // 16-bit values in that order and libtiff stores them unchanged.
    TIFF* tif = TIFFClientOpen("output", "w", &target, readProc, writeProc, seekProc, closeProc, sizeProc, mapProc,
                               unmapProc);
    if (!tif) return gTiffError[0] ? gTiffError : "cannot open the file";
    bool ok = fill(tif, target, image, options, stamp, linear);
    // The call stands first so that it runs even after fill failed, while the earlier failure is
    // kept in ok.
    ok = TIFFWriteDirectory(tif) && ok;
    TIFFClose(tif);
    // TIFFClose returns nothing, so an error while closing shows only in gTiffError, which is why
    // it is checked even when ok is true.
    if (ok && gTiffError[0] == '\0') return {};
    return gTiffError[0] ? gTiffError : "libtiff failed";
}

}  // namespace brimvale::cli
