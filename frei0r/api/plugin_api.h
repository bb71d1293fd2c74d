// Our declaration of frei0r 1.2, the plug-in API of ffmpeg's frei0r filters
// and MLT: the values, records and entry points a plug-in exports, written
// from the API's documentation. Plain C records; the names keep the API's so
// that its documentation reads against them.
#pragma once

#include <cstdint>

extern "C" {

inline constexpr int FREI0R_MAJOR_VERSION = 1;
inline constexpr int FREI0R_MINOR_VERSION = 2;

// What the plug-in is: one input frame and one output, or an output alone.
// (The API also has mixers of two and three inputs, unused here.)
inline constexpr int F0R_PLUGIN_TYPE_FILTER = 0;
inline constexpr int F0R_PLUGIN_TYPE_SOURCE = 1;

// Pixel layouts, by byte order in memory: four bytes a pixel, rows of
// width * 4 bytes with no padding, the top row first, 16-byte aligned.
inline constexpr int F0R_COLOR_MODEL_BGRA8888 = 0;
inline constexpr int F0R_COLOR_MODEL_RGBA8888 = 1;  // red, green, blue, alpha
inline constexpr int F0R_COLOR_MODEL_PACKED32 = 2;  // not for sources

// Parameter kinds and the records their values travel in. Doubles and both
// coordinates of a position are meant to lie in [0, 1]; a colour's channels
// too. A string travels as a pointer to the char pointer.
inline constexpr int F0R_PARAM_BOOL = 0;
inline constexpr int F0R_PARAM_DOUBLE = 1;
inline constexpr int F0R_PARAM_COLOR = 2;
inline constexpr int F0R_PARAM_POSITION = 3;
inline constexpr int F0R_PARAM_STRING = 4;

typedef double f0r_param_double;

typedef struct f0r_param_color {
    float r, g, b;
} f0r_param_color_t;

typedef struct f0r_param_position {
    double x, y;
} f0r_param_position_t;

typedef char* f0r_param_string;

// Filled by the plug-in; strings are UTF-8 and stay valid while it is loaded.
typedef struct f0r_plugin_info {
    const char* name;
    const char* author;
    int plugin_type;
    int color_model;
    int frei0r_version;  // the API's major version
    int major_version;   // the plug-in's own version
    int minor_version;
    int num_params;
    const char* explanation;
} f0r_plugin_info_t;

typedef struct f0r_param_info {
    const char* name;
    int type;
    const char* explanation;
} f0r_param_info_t;

typedef void* f0r_instance_t;
typedef void* f0r_param_t;

// Once each, when the host loads and unloads the plug-in; 1 is success.
int f0r_init(void);
void f0r_deinit(void);

void f0r_get_plugin_info(f0r_plugin_info_t* info);
void f0r_get_param_info(f0r_param_info_t* info, int param_index);

// An instance renders frames of one size; 0 is failure. Every parameter
// holds its default once constructed.
f0r_instance_t f0r_construct(unsigned int width, unsigned int height);
void f0r_destruct(f0r_instance_t instance);

// The value is copied (a string too); a string read back points into the
// plug-in's own copy.
void f0r_set_param_value(f0r_instance_t instance, f0r_param_t param, int param_index);
void f0r_get_param_value(f0r_instance_t instance, f0r_param_t param, int param_index);

// time is the host's clock in seconds; inframe is null for a source. The
// call changes no parameter and leaves the floating-point state as it found it.
void f0r_update(f0r_instance_t instance, double time, const std::uint32_t* inframe, std::uint32_t* outframe);
void f0r_update2(f0r_instance_t instance, double time, const std::uint32_t* inframe1,
                 const std::uint32_t* inframe2, const std::uint32_t* inframe3, std::uint32_t* outframe);

}  // extern "C"
