// Windows' own file names and locks.
#ifdef _WIN32
#endif
