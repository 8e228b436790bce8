#pragma once
// OpenGL ES 3.0, the phone API; Mesa runs it on the desktop and under Xvfb.
#include <GLES3/gl3.h>
