// Built into the platform library in sanitizer builds only (see
// lib/CMakeLists.txt). fontconfig, under Pango, keeps its configuration and
// font caches for the life of the process and frees them only when asked to
// shut down, which a library shared by a program's text calls cannot do; the
// leak check would report them at every exit.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
