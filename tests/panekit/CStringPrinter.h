#pragma once
#include <gtest/gtest.h>
#include <ostream>
#include <string>

// CString has no printer; failures show the texts.
template <typename T> void PrintTo(const CStringT<T>& text, std::ostream* out)
{
    *out << testing::PrintToString(std::basic_string<T>(text, text.GetLength()));
}
