// What ends the program when an exception escapes: abort, as the C++
// runtime's own handler does after it has printed the exception's type.
// A window program has no console to print to, and the runtime's handler
// brings its name demangler along, some 45 KiB of the program.
#include <cstdlib>

namespace __gnu_cxx {

[[noreturn]] void __verbose_terminate_handler()
{
    std::abort();
}

}  // namespace __gnu_cxx
