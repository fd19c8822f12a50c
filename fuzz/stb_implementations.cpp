// stb's decoders, compiled here with the same instrumentation as the code under test instead of
// taken from libstb: AddressSanitizer then sees every read they make, which it cannot inside a
// library built without it.
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
#include <stb_vorbis.h> // the implementation comes unless STB_VORBIS_HEADER_ONLY is defined
