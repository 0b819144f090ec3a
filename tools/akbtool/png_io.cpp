/*
 * Converts between PNG data and pictures with libpng's simplified API. ReadPngFile and
 * WritePngFile add only the file access around DecodePng and EncodePng. Failures return false with
 * a text, and the error pointer may be null.
 */
#include "tools/akbtool/png_io.h"

#include <png.h>

#include "platform/file.h"

namespace akbtool {
namespace {

bool Fail(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}

// libpng's own words, or a plain one when it gave none.
std::string Reason(const png_image& image, const char* fallback) {
    return image.message[0] != '\0' ? std::string(image.message) : std::string(fallback);
}

}  // namespace

bool DecodePng(const uint8_t* data, size_t size, Picture& out, std::string* error) {
    png_image image{};
    // libpng requires the version to be set and the rest of the structure to be zero before the
    // first call.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) return Fail(error, Reason(image, "not a PNG picture"));
    // At this point only the header has been read, so an oversized picture is refused before
    // memory for its pixels is taken. Leaving before the finishing call means that libpng's read
    // state must be freed here.
    if (image.width > 65535 || image.height > 65535) {
        png_image_free(&image);
        return Fail(error, "the picture is " + std::to_string(image.width) + " x " + std::to_string(image.height) +
                               ", larger than 65535 x 65535");
    }
    // libpng converts other PNG colour types to these four bytes, which a little-endian uint32_t
    // reads as 0xAARRGGBB; a picture without transparency gets alpha 255.
    image.format = PNG_FORMAT_BGRA;
    Picture picture;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.pixels.resize(static_cast<size_t>(image.width) * image.height);
    // The row stride is at most 65535 * 4 = 262140, well inside 32 bits thanks to the size check.
    if (!png_image_finish_read(&image, nullptr, picture.pixels.data(), static_cast<png_int_32>(image.width * 4),
                               nullptr)) {
        std::string reason = Reason(image, "the PNG data is damaged");
        png_image_free(&image);
        return Fail(error, reason);
    }
    // Assigned only on success, so a failed read leaves the caller's picture unchanged.
    out = std::move(picture);
    return true;
}

bool EncodePng(const Picture& picture, std::vector<uint8_t>& out, std::string* error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    image.format = PNG_FORMAT_BGRA;
    png_alloc_size_t size = 0;
    const png_int_32 stride = static_cast<png_int_32>(picture.width * 4);
    // With a null buffer libpng writes nothing and only reports in size the room it needs; the
    // second call then fills a buffer of that size.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, picture.pixels.data(), stride, nullptr))
        return Fail(error, Reason(image, "the picture cannot be written as PNG"));
    out.resize(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, picture.pixels.data(), stride, nullptr))
        return Fail(error, Reason(image, "the picture cannot be written as PNG"));
    // The second call sets size to the bytes it really wrote, and the buffer follows it.
    out.resize(size);
    return true;
}

bool ReadPngFile(const std::string& path, Picture& out, std::string* error) {
    std::vector<uint8_t> bytes;
    int code = 0;
    if (!plat::ReadWholeFile(path, bytes, &code)) return Fail(error, "cannot read: " + plat::ErrorText(code));
    return DecodePng(bytes.data(), bytes.size(), out, error);
}

bool WritePngFile(const std::string& path, const Picture& picture, std::string* error) {
    std::vector<uint8_t> bytes;
    // Encoding finishes before the file is opened for writing, so a picture that cannot be encoded
    // leaves an existing file alone.
    if (!EncodePng(picture, bytes, error)) return false;
    int code = 0;
    if (!plat::WriteWholeFile(path, bytes.data(), bytes.size(), &code))
        return Fail(error, "cannot write: " + plat::ErrorText(code));
    return true;
}

}  // namespace akbtool
