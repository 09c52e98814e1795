#pragma once
// The library needs only ATL's smart types from here.
#include <atlbase.h>
