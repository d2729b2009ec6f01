// The predefined constants: system and capacity flags, SDL 1.2 key codes,
// OpenGL enumerants and handheld button bits, registered at start-up in a
// fixed order, each in its own global slot.  Owns only the constant table
// below (read-only); the slots belong to the value stack.
#include <iterator>

#include "error.h"
#include "stack.h"
#include "symbol.h"

namespace {

// One named whole number. The tables below are arrays of these rows, which initConsts hands to
// addRows, and addRows passes each row on to addConst. The order of the rows is therefore the
// order of registration. A value that is text does not fit here and goes through addStrConst
// instead.
struct ConstRow {
  const char *name;
  // Becomes a Number in addConst. A long double holds each 32-bit int exactly, so nothing is lost
  // on the way.
  int value;
};

// Text constants come first and are registered as Strings.
const struct {
  // The struct has no name of its own, so addRows cannot take this table; initConsts walks it with
  // its own loop.
  const char *name;
  // Stays a read-only literal: addStrConst stores a heap copy in the slot, never this pointer.
  const char *text;
} textConsts[] = {
    {"tolvane_version", "20070714"},
    {"tolvane_date", "14-Lug-2007"},
};

// Kept apart from the capacity table because initConsts registers the text constant "os" between
// the two. false and null are both the plain number 0, so a program cannot tell them apart by
// value; 0 is also the handle of the null object.
const ConstRow systemConsts[] = {
    {"true", 1}, {"false", 0}, {"null", 0}, {"isfbsd", 0}, {"islinux", 1},
};

// The values are written out here and not taken from other constants, so they do not follow when a
// limit elsewhere changes.
const ConstRow capacityConsts[] = {
    {"isgp2x", 0},         {"iswin32", 0},        {"isosx", 0},           {"ismos", 0},
    {"isos4", 0},          {"isnetbsd", 0},       {"isopenbsd", 0},       {"num_screens", 9},
    {"num_images", 65536}, {"num_sprites", 1024}, {"num_bobs", 1024},     {"num_waves", 1024},
    {"num_socks", 1024},   {"num_membank", 255},  {"dual_playfields", 1}, {"screen_colorkey", 2},
};

// SDL 1.2 key symbols; k_esc repeats k_escape, k_rightparent is the right
// parenthesis key.
const ConstRow keyConsts[] = {
    {"k_backspace", 8},
    {"k_tab", 9},
    {"k_clear", 12},
    {"k_return", 13},
    {"k_pause", 19},
    {"k_escape", 27},
    {"k_esc", 27},
    {"k_space", 32},
    {"k_exclaim", 33},
    {"k_quotedbl", 34},
    {"k_hash", 35},
    {"k_dollar", 36},
    {"k_ampersand", 38},
    {"k_quote", 39},
    {"k_leftparen", 40},
    {"k_rightparent", 41},
    {"k_asterisk", 42},
    {"k_plus", 43},
    {"k_comma", 44},
    {"k_minus", 45},
    {"k_period", 46},
    {"k_slash", 47},
    {"k_colon", 58},
    {"k_semicolon", 59},
    {"k_less", 60},
    {"k_equals", 61},
    {"k_greater", 62},
    {"k_question", 63},
    {"k_at", 64},
    {"k_leftbracket", 91},
    {"k_backslash", 92},
    {"k_rightbracket", 93},
    {"k_caret", 94},
    {"k_underscore", 95},
    {"k_backquote", 96},
    {"k_delete", 127},
    {"k_1", 49},
    {"k_2", 50},
    {"k_3", 51},
    {"k_4", 52},
    {"k_5", 53},
    {"k_6", 54},
    {"k_7", 55},
    {"k_8", 56},
    {"k_9", 57},
    {"k_0", 48},
    {"k_kp0", 256},
    {"k_kp1", 257},
    {"k_kp2", 258},
    {"k_kp3", 259},
    {"k_kp4", 260},
    {"k_kp5", 261},
    {"k_kp6", 262},
    {"k_kp7", 263},
    {"k_kp8", 264},
    {"k_kp9", 265},
    {"k_kp_period", 266},
    {"k_kp_divide", 267},
    {"k_kp_multiply", 268},
    {"k_kp_minus", 269},
    {"k_kp_plus", 270},
    {"k_kp_enter", 271},
    {"k_kp_equals", 272},
    {"k_up", 273},
    {"k_down", 274},
    {"k_right", 275},
    {"k_left", 276},
    {"k_insert", 277},
    {"k_home", 278},
    {"k_end", 279},
    {"k_pageup", 280},
    {"k_pagedown", 281},
    {"k_f1", 282},
    {"k_f2", 283},
    {"k_f3", 284},
    {"k_f4", 285},
    {"k_f5", 286},
    {"k_f6", 287},
    {"k_f7", 288},
    {"k_f8", 289},
    {"k_f9", 290},
    {"k_f10", 291},
    {"k_f11", 292},
    {"k_f12", 293},
    {"k_f13", 294},
    {"k_f14", 295},
    {"k_f15", 296},
    {"k_numlock", 300},
    {"k_capslock", 301},
    {"k_scrollock", 302},
    {"k_rshift", 303},
    {"k_lshift", 304},
    {"k_rctrl", 305},
    {"k_lctrl", 306},
    {"k_ralt", 307},
    {"k_lalt", 308},
    {"k_rmeta", 309},
    {"k_lmeta", 310},
    {"k_lsuper", 311},
    {"k_rsuper", 312},
    {"k_mode", 313},
    {"k_compose", 314},
    {"k_help", 315},
    {"k_print", 316},
    {"k_sysreq", 317},
    {"k_break", 318},
    {"k_menu", 319},
    {"k_power", 320},
    {"k_euro", 321},
    {"k_undo", 322},
};

// OpenGL enumerants.  The four older range and granularity names hold 0:
// their smooth_ successors carry the enumerant values.
const ConstRow glConsts[] = {
    {"gl_points", 0x0000},
    {"gl_lines", 0x0001},
    {"gl_line_loop", 0x0002},
    {"gl_line_strip", 0x0003},
    {"gl_triangles", 0x0004},
    {"gl_triangle_strip", 0x0005},
    {"gl_triangle_fan", 0x0006},
    {"gl_quads", 0x0007},
    {"gl_quad_strip", 0x0008},
    {"gl_polygon", 0x0009},
    {"gl_current_color", 0x0B00},
    {"gl_current_index", 0x0B01},
    {"gl_current_normal", 0x0B02},
    {"gl_current_texture_coords", 0x0B03},
    {"gl_current_raster_color", 0x0B04},
    {"gl_current_raster_index", 0x0B05},
    {"gl_current_raster_texture_coords", 0x0B06},
    {"gl_current_raster_position", 0x0B07},
    {"gl_current_raster_position_valid", 0x0B08},
    {"gl_current_raster_distance", 0x0B09},
    {"gl_point_smooth", 0x0B10},
    {"gl_point_size", 0x0B11},
    {"gl_smooth_point_size_range", 0x0B12},
    {"gl_smooth_point_size_granularity", 0x0B13},
    {"gl_point_size_range", 0},
    {"gl_point_size_granularity", 0},
    {"gl_line_smooth", 0x0B20},
    {"gl_line_width", 0x0B21},
    {"gl_smooth_line_width_range", 0x0B22},
    {"gl_smooth_line_width_granularity", 0x0B23},
    {"gl_line_width_range", 0},
    {"gl_line_width_granularity", 0},
    {"gl_line_stipple", 0x0B24},
    {"gl_line_stipple_pattern", 0x0B25},
    {"gl_line_stipple_repeat", 0x0B26},
    {"gl_list_mode", 0x0B30},
    {"gl_max_list_nesting", 0x0B31},
    {"gl_list_base", 0x0B32},
    {"gl_list_index", 0x0B33},
    {"gl_polygon_mode", 0x0B40},
    {"gl_polygon_smooth", 0x0B41},
    {"gl_polygon_stipple", 0x0B42},
    {"gl_cull_face", 0x0B44},
    {"gl_cull_face_mode", 0x0B45},
    {"gl_front_face", 0x0B46},
    {"gl_lighting", 0x0B50},
    {"gl_light_model_local_viewer", 0x0B51},
    {"gl_light_model_two_side", 0x0B52},
    {"gl_light_model_ambient", 0x0B53},
    {"gl_shade_model", 0x0B54},
    {"gl_color_material_face", 0x0B55},
    {"gl_color_material_parameter", 0x0B56},
    {"gl_color_material", 0x0B57},
    {"gl_fog", 0x0B60},
    {"gl_fog_index", 0x0B61},
    {"gl_fog_density", 0x0B62},
    {"gl_fog_start", 0x0B63},
    {"gl_fog_end", 0x0B64},
    {"gl_fog_mode", 0x0B65},
    {"gl_fog_color", 0x0B66},
    {"gl_depth_range", 0x0B70},
    {"gl_depth_test", 0x0B71},
    {"gl_depth_writemask", 0x0B72},
    {"gl_depth_clear_value", 0x0B73},
    {"gl_depth_func", 0x0B74},
    {"gl_accum_clear_value", 0x0B80},
    {"gl_stencil_test", 0x0B90},
    {"gl_stencil_clear_value", 0x0B91},
    {"gl_stencil_func", 0x0B92},
    {"gl_stencil_value_mask", 0x0B93},
    {"gl_stencil_fail", 0x0B94},
    {"gl_stencil_pass_depth_fail", 0x0B95},
    {"gl_stencil_pass_depth_pass", 0x0B96},
    {"gl_stencil_ref", 0x0B97},
    {"gl_stencil_writemask", 0x0B98},
    {"gl_matrix_mode", 0x0BA0},
    {"gl_normalize", 0x0BA1},
    {"gl_viewport", 0x0BA2},
    {"gl_modelview_stack_depth", 0x0BA3},
    {"gl_projection_stack_depth", 0x0BA4},
    {"gl_texture_stack_depth", 0x0BA5},
    {"gl_modelview_matrix", 0x0BA6},
    {"gl_projection_matrix", 0x0BA7},
    {"gl_texture_matrix", 0x0BA8},
    {"gl_attrib_stack_depth", 0x0BB0},
    {"gl_client_attrib_stack_depth", 0x0BB1},
    {"gl_alpha_test", 0x0BC0},
    {"gl_alpha_test_func", 0x0BC1},
    {"gl_alpha_test_ref", 0x0BC2},
    {"gl_dither", 0x0BD0},
    {"gl_blend_dst", 0x0BE0},
    {"gl_blend_src", 0x0BE1},
    {"gl_blend", 0x0BE2},
    {"gl_logic_op_mode", 0x0BF0},
    {"gl_index_logic_op", 0x0BF1},
    {"gl_logic_op", 0x0BF1},
    {"gl_color_logic_op", 0x0BF2},
    {"gl_aux_buffers", 0x0C00},
    {"gl_draw_buffer", 0x0C01},
    {"gl_read_buffer", 0x0C02},
    {"gl_scissor_box", 0x0C10},
    {"gl_scissor_test", 0x0C11},
    {"gl_index_clear_value", 0x0C20},
    {"gl_index_writemask", 0x0C21},
    {"gl_color_clear_value", 0x0C22},
    {"gl_color_writemask", 0x0C23},
    {"gl_index_mode", 0x0C30},
    {"gl_rgba_mode", 0x0C31},
    {"gl_doublebuffer", 0x0C32},
    {"gl_stereo", 0x0C33},
    {"gl_render_mode", 0x0C40},
    {"gl_perspective_correction_hint", 0x0C50},
    {"gl_point_smooth_hint", 0x0C51},
    {"gl_line_smooth_hint", 0x0C52},
    {"gl_polygon_smooth_hint", 0x0C53},
    {"gl_fog_hint", 0x0C54},
    {"gl_texture_gen_s", 0x0C60},
    {"gl_texture_gen_t", 0x0C61},
    {"gl_texture_gen_r", 0x0C62},
    {"gl_texture_gen_q", 0x0C63},
    {"gl_pixel_map_i_to_i_size", 0x0CB0},
    {"gl_pixel_map_s_to_s_size", 0x0CB1},
    {"gl_pixel_map_i_to_r_size", 0x0CB2},
    {"gl_pixel_map_i_to_g_size", 0x0CB3},
    {"gl_pixel_map_i_to_b_size", 0x0CB4},
    {"gl_pixel_map_i_to_a_size", 0x0CB5},
    {"gl_pixel_map_r_to_r_size", 0x0CB6},
    {"gl_pixel_map_g_to_g_size", 0x0CB7},
    {"gl_pixel_map_b_to_b_size", 0x0CB8},
    {"gl_pixel_map_a_to_a_size", 0x0CB9},
    {"gl_unpack_swap_bytes", 0x0CF0},
    {"gl_unpack_lsb_first", 0x0CF1},
    {"gl_unpack_row_length", 0x0CF2},
    {"gl_unpack_skip_rows", 0x0CF3},
    {"gl_unpack_skip_pixels", 0x0CF4},
    {"gl_unpack_alignment", 0x0CF5},
    {"gl_pack_swap_bytes", 0x0D00},
    {"gl_pack_lsb_first", 0x0D01},
    {"gl_pack_row_length", 0x0D02},
    {"gl_pack_skip_rows", 0x0D03},
    {"gl_pack_skip_pixels", 0x0D04},
    {"gl_pack_alignment", 0x0D05},
    {"gl_map_color", 0x0D10},
    {"gl_map_stencil", 0x0D11},
    {"gl_index_shift", 0x0D12},
    {"gl_index_offset", 0x0D13},
    {"gl_red_scale", 0x0D14},
    {"gl_red_bias", 0x0D15},
    {"gl_zoom_x", 0x0D16},
    {"gl_zoom_y", 0x0D17},
    {"gl_green_scale", 0x0D18},
    {"gl_green_bias", 0x0D19},
    {"gl_blue_scale", 0x0D1A},
    {"gl_blue_bias", 0x0D1B},
    {"gl_alpha_scale", 0x0D1C},
    {"gl_alpha_bias", 0x0D1D},
    {"gl_depth_scale", 0x0D1E},
    {"gl_depth_bias", 0x0D1F},
    {"gl_max_eval_order", 0x0D30},
    {"gl_max_lights", 0x0D31},
    {"gl_max_clip_planes", 0x0D32},
    {"gl_max_texture_size", 0x0D33},
    {"gl_max_pixel_map_table", 0x0D34},
    {"gl_max_attrib_stack_depth", 0x0D35},
    {"gl_max_modelview_stack_depth", 0x0D36},
    {"gl_max_name_stack_depth", 0x0D37},
    {"gl_max_projection_stack_depth", 0x0D38},
    {"gl_max_texture_stack_depth", 0x0D39},
    {"gl_max_viewport_dims", 0x0D3A},
    {"gl_max_client_attrib_stack_depth", 0x0D3B},
    {"gl_subpixel_bits", 0x0D50},
    {"gl_index_bits", 0x0D51},
    {"gl_red_bits", 0x0D52},
    {"gl_green_bits", 0x0D53},
    {"gl_blue_bits", 0x0D54},
    {"gl_alpha_bits", 0x0D55},
    {"gl_depth_bits", 0x0D56},
    {"gl_stencil_bits", 0x0D57},
    {"gl_accum_red_bits", 0x0D58},
    {"gl_accum_green_bits", 0x0D59},
    {"gl_accum_blue_bits", 0x0D5A},
    {"gl_accum_alpha_bits", 0x0D5B},
    {"gl_name_stack_depth", 0x0D70},
    {"gl_auto_normal", 0x0D80},
    {"gl_map1_color_4", 0x0D90},
    {"gl_map1_index", 0x0D91},
    {"gl_map1_normal", 0x0D92},
    {"gl_map1_texture_coord_1", 0x0D93},
    {"gl_map1_texture_coord_2", 0x0D94},
    {"gl_map1_texture_coord_3", 0x0D95},
    {"gl_map1_texture_coord_4", 0x0D96},
    {"gl_map1_vertex_3", 0x0D97},
    {"gl_map1_vertex_4", 0x0D98},
    {"gl_map2_color_4", 0x0DB0},
    {"gl_map2_index", 0x0DB1},
    {"gl_map2_normal", 0x0DB2},
    {"gl_map2_texture_coord_1", 0x0DB3},
    {"gl_map2_texture_coord_2", 0x0DB4},
    {"gl_map2_texture_coord_3", 0x0DB5},
    {"gl_map2_texture_coord_4", 0x0DB6},
    {"gl_map2_vertex_3", 0x0DB7},
    {"gl_map2_vertex_4", 0x0DB8},
    {"gl_map1_grid_domain", 0x0DD0},
    {"gl_map1_grid_segments", 0x0DD1},
    {"gl_map2_grid_domain", 0x0DD2},
    {"gl_map2_grid_segments", 0x0DD3},
    {"gl_texture_1d", 0x0DE0},
    {"gl_texture_2d", 0x0DE1},
    {"gl_feedback_buffer_pointer", 0x0DF0},
    {"gl_feedback_buffer_size", 0x0DF1},
    {"gl_feedback_buffer_type", 0x0DF2},
    {"gl_selection_buffer_pointer", 0x0DF3},
    {"gl_selection_buffer_size", 0x0DF4},
    {"gl_polygon_offset_units", 0x2A00},
    {"gl_polygon_offset_point", 0x2A01},
    {"gl_polygon_offset_line", 0x2A02},
    {"gl_polygon_offset_fill", 0x8037},
    {"gl_polygon_offset_factor", 0x8038},
    {"gl_texture_binding_1d", 0x8068},
    {"gl_texture_binding_2d", 0x8069},
    {"gl_texture_binding_3d", 0x806A},
    {"gl_vertex_array", 0x8074},
    {"gl_normal_array", 0x8075},
    {"gl_color_array", 0x8076},
    {"gl_index_array", 0x8077},
    {"gl_texture_coord_array", 0x8078},
    {"gl_edge_flag_array", 0x8079},
    {"gl_vertex_array_size", 0x807A},
    {"gl_vertex_array_type", 0x807B},
    {"gl_vertex_array_stride", 0x807C},
    {"gl_normal_array_type", 0x807E},
    {"gl_normal_array_stride", 0x807F},
    {"gl_color_array_size", 0x8081},
    {"gl_color_array_type", 0x8082},
    {"gl_color_array_stride", 0x8083},
    {"gl_index_array_type", 0x8085},
    {"gl_index_array_stride", 0x8086},
    {"gl_texture_coord_array_size", 0x8088},
    {"gl_texture_coord_array_type", 0x8089},
    {"gl_texture_coord_array_stride", 0x808A},
    {"gl_edge_flag_array_stride", 0x808C},
    {"gl_texture_width", 0x1000},
    {"gl_texture_height", 0x1001},
    {"gl_texture_internal_format", 0x1003},
    {"gl_texture_components", 0x1003},
    {"gl_texture_border_color", 0x1004},
    {"gl_texture_border", 0x1005},
    {"gl_texture_red_size", 0x805C},
    {"gl_texture_green_size", 0x805D},
    {"gl_texture_blue_size", 0x805E},
    {"gl_texture_alpha_size", 0x805F},
    {"gl_texture_luminance_size", 0x8060},
    {"gl_texture_intensity_size", 0x8061},
    {"gl_texture_priority", 0x8066},
    {"gl_texture_resident", 0x8067},
};

// Handheld console button bits.
const ConstRow gp2xConsts[] = {
    {"gp2x_north", 1},        {"gp2x_northwest", 2},   {"gp2x_west", 4},
    {"gp2x_southwest", 8},    {"gp2x_south", 16},      {"gp2x_southeast", 32},
    {"gp2x_east", 64},        {"gp2x_northeast", 128}, {"gp2x_center", 262144},
    {"gp2x_voldown", 131072}, {"gp2x_volup", 65536},   {"gp2x_a", 4096},
    {"gp2x_b", 8192},         {"gp2x_x", 16384},       {"gp2x_y", 32768},
    {"gp2x_start", 256},      {"gp2x_select", 512},    {"gp2x_topleft", 1024},
    {"gp2x_topright", 2048},
};

// Takes the table by reference to an array, so N comes from its declaration and the loop covers
// exactly the rows present: for systemConsts N is 5 and addConst runs five times. A row can be
// added to a table without touching a count. A plain pointer parameter would lose the length.
template <size_t N>
void addRows(const ConstRow (&rows)[N]) {
  // addConst reports nothing back, so a row that gets no symbol is passed over and the rows after
  // it are still registered.
  for (const ConstRow &row : rows) addConst(row.name, row.value);
}

}  // namespace

// Makes a numeric constant in three steps: a symbol for the name, a global slot on the value
// stack, and the number written into that slot. The symbol holds only the slot's index; the value
// itself lives on the stack.
void addConst(const char *name, int value) {
  // The name goes into whichever scope is current at the time of the call, although the slot taken
  // below is a global one.
  Symbol *s = addSymbol(name, currentScope, SYM_CONSTANT);
  // Leaves before addGlobalToStack, so a name that gets no symbol does not use up a slot.
  if (!s) return;
  // The slot has to be taken before its address is worked out, since the next line finds it
  // through this index.
  s->stackPos = addGlobalToStack();
  Variant *slot = &stack[s->stackPos];
  // Clearing comes before the writes because they replace the type code and the union member, the
  // only record of what the slot held.
  clearSlot(slot);
  // The type code and the union member must agree: code that reads the slot picks the member by
  // this code, and DATA_NUMBER means value.number.
  slot->datatype = DATA_NUMBER;
  // The int is widened to Number here; gl_polygon_offset_factor, for example, is 0x8038 and is
  // stored as 32824.
  slot->value.number = value;
}

// The text counterpart of addConst. It differs in ownership: the slot gets its own heap copy, so
// the caller keeps value and may pass a literal, as initConsts does.
void addStrConst(const char *name, const char *value) {
  Symbol *s = addSymbol(name, currentScope, SYM_CONSTANT);
  if (!s) return;
  s->stackPos = addGlobalToStack();
  Variant *slot = &stack[s->stackPos];
  // Done before the copy is tried, so that the early return below leaves a cleared slot behind and
  // not old content.
  clearSlot(slot);
  // A DATA_STRING slot owns its text as heap memory, which a literal is not, so the pointer passed
  // in cannot be stored directly.
  char *text = eCopyString(value);
  // When there is no copy, the symbol and its slot already exist and stay; the name is then known,
  // but its slot keeps the state clearSlot gave it.
  if (!text) return;
  // Set only once the copy is known to exist, so this function never marks a slot as a string
  // while its pointer is null.
  slot->datatype = DATA_STRING;
  // Ownership passes to the slot here, which is why text is not freed in this function.
  slot->value.string = text;
}

// Registers a constant whose value is not known yet and returns its symbol, so that the caller can
// reach the slot through stackPos and fill it in later. The result is null when addSymbol gives no
// symbol, and then no slot has been taken, so callers must check it.
Symbol *createConst(const char *name) {
  Symbol *s = addSymbol(name, currentScope, SYM_CONSTANT);
  if (!s) return nullptr;
  s->stackPos = addGlobalToStack();
  Variant *slot = &stack[s->stackPos];
  clearSlot(slot);
  // The slot starts as a proper number 0, so a read before the caller stores a value finds a valid
  // Number. A caller that stores text must change the type code together with the value.
  slot->datatype = DATA_NUMBER;
  slot->value.number = 0;
  return s;
}

// The order of these calls fixes the order in which slots are requested: the two text constants,
// the five system flags, "os" as the eighth, then isgp2x as the ninth. Moving a call or inserting
// a row shifts every constant after it.
void initConsts() {
  for (const auto &row : textConsts) addStrConst(row.name, row.text);
  addRows(systemConsts);
  // Its value is text, so it cannot be a ConstRow and needs a call of its own. It is in no table,
  // and predefinedConstCount has to add it by hand.
  addStrConst("os", "linux");
  addRows(capacityConsts);
  // k_f4 to k_f6 carry the codes 285 to 287, the same numbers the debugger passes to key().
  addRows(keyConsts);
  // Names may share a value, as gl_index_logic_op and gl_logic_op do with 0x0BF1; each still gets
  // its own symbol and slot.
  addRows(glConsts);
  // The 19 values are the separate powers of two from 1 to 262144, so several buttons fit in one
  // number: gp2x_a with gp2x_b is 4096 + 8192 = 12288.
  addRows(gp2xConsts);
}

// Computed from the table sizes, so it follows when rows are added or removed. It counts what
// initConsts tries to register, not the symbols that were really made.
int predefinedConstCount() {
  // The lone 1 stands for "os". Up to the capacity table the sum is 2 + 5 + 1 + 16 = 24, so
  // k_backspace is the 25th constant. A new single call or a new table in initConsts needs its own
  // term here.
  return (int)(std::size(textConsts) + std::size(systemConsts) + 1 + std::size(capacityConsts) +
               std::size(keyConsts) + std::size(glConsts) + std::size(gp2xConsts));
}
