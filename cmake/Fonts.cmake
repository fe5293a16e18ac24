# Placeholder until the font generator lands: blank glyphs.
set(FONT_INCLUDE_DIR "")
set(FONT_SOURCES ${CMAKE_BINARY_DIR}/generated/font_data.cpp)
file(WRITE ${CMAKE_BINARY_DIR}/generated/font_data.cpp
"#include \"display/font.h\"\nnamespace hop {\nconst std::uint8_t kFont8x16[256][16] = {};\nconst std::uint8_t kFont8x8[256][8] = {};\n}\n")
