// libslipforge.so is made of slipforge_core's objects, linked whole; a shared
// library target needs one source of its own.
