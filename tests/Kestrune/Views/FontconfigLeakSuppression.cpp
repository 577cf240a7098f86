// Fontconfig keeps a few hundred bytes of every configuration file it parses
// for the life of the process (Debian's 2.14); the views' text system loads
// that configuration once per font map. Not ours to free: the leak check
// passes over it.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
