-- tolua++ customisation of the binding "engine" (run with -L before the
-- package is read).

-- Every engine object, i.e. every class derived from Ref, is pushed through
-- engine::lua::pushRef instead of tolua_pushusertype.
_base_push_functions['Ref'] = 'engine::lua::pushRef'

-- The C++ call of every bound function (with the pushing of its results)
-- runs in a try block: a C++ exception becomes a Lua error raised after the
-- block, so it never crosses into Lua. Only std::exception is caught; Lua's
-- own errors unwind through the block untouched. The arguments are plain
-- values and pointers (texts come as const char*), so nothing with a
-- destructor is alive when the error is raised.
function pre_call_hook(f)
  output('  bool tolua_cpp_failed = false;')
  output('  char tolua_cpp_error[256] = "";')
  output('  try')
end

function post_call_hook(f)
  output('  catch (const std::exception& e) {')
  output('   tolua_cpp_failed = true;')
  output('   std::snprintf(tolua_cpp_error, sizeof tolua_cpp_error, "%s", e.what());')
  output('  }')
  output('  if (tolua_cpp_failed)')
  output('   return luaL_error(tolua_S, "C++ exception in function \'%s\': %s", "' .. f.name .. '", tolua_cpp_error);')
end
