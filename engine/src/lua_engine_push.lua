-- tolua++ customisation of the binding "engine" (run with -L before the
-- package is read): every engine object, i.e. every class derived from Ref,
-- is pushed through engine::lua::pushRef instead of tolua_pushusertype.
_base_push_functions['Ref'] = 'engine::lua::pushRef'
