// The sibling libraries' public headers compile over these interfaces.
#include "Linecraft.h"
#include "Rivulet.h"
#include "Seekwell.h"
#include "Treewalk.h"
