/*
 * Writes 8-bit RGB pixel buffers as PNG files through libpng, either by path or into a FILE that
 * is already open, which it always closes. The path overload only opens the file and hands it to
 * the FILE overload. That overload sets up libpng, points one row pointer at each scanline of the
 * caller's buffer and writes the image in one pass. libpng errors jump back to a cleanup branch
 * instead of ending the program.
 */
#include "app/png_file.h"

#include <png.h>

#include <cstdio>
#include <vector>

namespace hop {

bool WritePng(const std::filesystem::path& file, int width, int height, const std::uint8_t* rgb) {
  FILE* fp = std::fopen(file.c_str(), "wb");
  // When fopen fails this returns false without calling the other overload, so no FILE is closed.
  return fp && WritePng(fp, width, height, rgb);
}

bool WritePng(std::FILE* fp, int width, int height, const std::uint8_t* rgb) {
  // libpng's own messages stay quiet: the caller says once that writing failed.
  png_structp png = png_create_write_struct(
      PNG_LIBPNG_VER_STRING, nullptr, [](png_structp p, png_const_charp) { png_longjmp(p, 1); },
      [](png_structp, png_const_charp) {});
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, nullptr);
    std::fclose(fp);
    return false;
  }
  // Row y starts y × width × 3 bytes into the buffer: for width 4, row 2 starts at byte 24. The
  // multiplication is done in size_t because y is cast first.
  std::vector<png_const_bytep> rows(static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y)
    rows[static_cast<std::size_t>(y)] = rgb + static_cast<std::size_t>(y) * width * 3;
  // The error callback passed to png_create_write_struct longjmps here. This branch frees both
  // libpng structs and closes fp.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(fp);
    return false;
  }
  png_init_io(png, fp);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_rows(png, const_cast<png_bytepp>(rows.data()), static_cast<png_uint_32>(height));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // The close's result counts, because buffered bytes may only reach the file when it is closed.
  return std::fclose(fp) == 0;
}

}  // namespace hop
