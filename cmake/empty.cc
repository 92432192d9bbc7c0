// Part of every subsystem library, so that a library is valid before its folder has sources.
