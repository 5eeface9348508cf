#!/bin/sh
# Fails when the given engine program (an engine test, or tabulor-cli, whose drawing commands
# live in a module of their own) loads a window, printing, sound or OpenGL library.
# Usage: enginelibraries.sh PROGRAM
set -u
program=$1
libraries=$(ldd "$program") || { echo "ldd failed on $program"; exit 1; }
echo "$libraries" | grep -q 'libvolibrary-data' || { echo "not an engine program: $program"; exit 1; }
found=$(echo "$libraries" | grep -E 'libvolibrary-(widgets|print|sound)|libQt6(Widgets|Gui|PrintSupport|OpenGL)|libasound|libGL|libOpenGL')
if [ -n "$found" ]; then
    echo "$program loads:"; echo "$found"; exit 1
fi
echo "$program loads no window, printing or sound library"
