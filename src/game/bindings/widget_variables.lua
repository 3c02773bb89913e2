-- tolua++ customisation of the bindings of the hall's own widgets.
--
-- Variables: a variable declared "tolua_property__widget" is read and
-- written through the widget's accessors listed here (getter, setter), so
-- that the widget keeps its own fields private and checks what it takes.
local accessors = {
  -- UIRichText
  m_str_font_name = { 'get_font_name', 'set_font_name' },
  m_int_font_size = { 'get_font_size', 'set_font_size' },
  m_int_max_width = { 'get_max_width', 'set_max_width' },
  m_int_line_height = { 'get_line_height', 'set_line_height' },
  m_the_color = { 'get_colour', 'set_colour' },
  m_the_items = { 'text_labels', 'set_text_labels' },
  m_the_items_sleep = { 'free_text_labels', 'set_free_text_labels' },
  -- UIEditBox
  m_ptr_edit_box = { 'get_input_box', 'set_input_box' },
  -- UIClippingNode
  m_ptr_base_node = { 'getBaseNode', 'set_base_node' },
  m_ptr_holes_node = { 'getHoleNode', 'set_holes_node' },
  -- UICustomImage
  m_int_width = { 'get_head_width', 'set_head_width' },
  m_int_height = { 'get_head_height', 'set_head_height' },
  m_int_face_id = { 'get_face_id', 'set_face_id' },
  m_int_user_id = { 'get_user_id', 'set_user_id' },
  m_int_sex_id = { 'get_sex_id', 'set_sex_id' },
  m_bool_have_head = { 'get_have_head', 'set_have_head' },
}

function get_property_methods_hook(property_type, name)
  local pair = accessors[name]
  if property_type == 'widget' and pair then
    return pair[1], pair[2]
  end
  if property_type == 'widget' then
    error('no accessors for the widget variable ' .. name)
  end
end

-- Engine objects reach Lua as every engine object does (null once the
-- object is destroyed); a colour read is the script's own copy; a label
-- list is a Lua array of labels.
_push_functions['Node'] = 'engine::lua::pushRef'
_push_functions['EditBox'] = 'engine::lua::pushRef'
_push_functions['Color3B'] = 'hall_bind::push_colour_copy'
_push_functions['UILabelExList'] = 'hall_bind::push_label_list'
_is_functions['UILabelExList'] = 'hall_bind::is_label_list'
_to_functions['UILabelExList'] = 'hall_bind::to_label_list'

-- The loader luaopen_<name> is exported under its plain C name.
local base_output = output
function output(...)
  local first = arg[1]
  if type(first) == 'string' and string.find(first, '^%s*TOLUA_API int luaopen_') then
    arg[1] = string.gsub(first, 'TOLUA_API', 'extern "C"', 1)
  end
  return base_output(unpack(arg, 1, arg.n))
end
