#pragma once
// A DLL of our own that hands C++ objects, exceptions and boost pointers to the program that loads it.
#include <boost/shared_ptr.hpp>
#include <stdexcept>
#include <string>
#include <vector>

namespace Probe {

class Shape {
public:
    virtual ~Shape() = default;
    virtual int Corners() const = 0;
};

class Square : public Shape {
public:
    int Corners() const override { return 4; }
    int side = 3;
};

class ProbeError : public std::runtime_error {
public:
    ProbeError(const std::string& what, long code) : std::runtime_error(what), code(code) {}
    long code;
};

// Made inside the DLL, so the vtable and type information are the DLL's.
boost::shared_ptr<Shape> MakeSquare();
Shape* NewSquareRaw();
void DeleteShape(Shape* shape);
// Always throws ProbeError with the given code.
void Fail(long code);
// boost::split at any of the separators, inside the DLL.
std::vector<std::wstring> SplitWords(const std::wstring& text, const std::wstring& separators);

} // namespace Probe
