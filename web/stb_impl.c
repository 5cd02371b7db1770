// The stb implementations the engine uses (text, PNG writing), compiled from Debian's headers for
// the browser build; the native build links Debian's libstb instead.
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
