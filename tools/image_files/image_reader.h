// Reading image files, through the image module (see image_module.h).
#pragma once

#include <string>

#include "file_stamp.h"
#include "frame.h"
#include "image_module.h"
#include "values.h"

namespace brimvale::cli {

// Fills `frame` (its size and depth chosen by the caller) from the file at
// `path`, as ReadRequest describes. Throws UsageError when the file cannot be
// read or holds damaged data, or the module cannot be loaded.
void readImageInto(const std::string& path, Image& frame, const InputReading& reading, int threads);

// The size of the frame a file stands for (the display window of the part
// `reading` picks).
Size imageSize(const std::string& path, const InputReading& reading = {});

// Converts a float frame's colour in place from the render's values to the
// colour space `to` of the OpenColorIO config in $OCIO. Throws UsageError.
void convertFrame(Image& frame, const std::string& to);

// A file that would not read: what() names it (`cannot read "x.png": ...`),
// `cause` is the decoder's line alone.
struct ReadError : UsageError {
    ReadError(const std::string& path, const std::string& why)
        : UsageError("cannot read \"" + path + "\": " + why), cause(why) {}
    std::string cause;
};

// The stamp a file written by the tool holds; empty strings when it holds
// none. Throws ReadError when the file does not open.
FileStamp readStamp(const std::string& path);

// Decodes every pixel of the file at `path` and says what it holds. Throws
// ReadError when the file does not open or any of its data is missing or damaged.
ImageInfo decodeFile(const std::string& path);

}  // namespace brimvale::cli
