-- tolua++ customisation of the binding "ButtonSmall": engine objects reach
-- Lua through engine::lua::pushRef, as the engine's own bindings do.
_base_push_functions['Ref'] = 'engine::lua::pushRef'
