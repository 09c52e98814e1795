/*
 * Creates and frees Square objects, throws ProbeError and splits text, all in the DLL's own code,
 * so that callers meet types and memory from the other side.
 */
#include "Probe.h"

#include <boost/algorithm/string.hpp>
#include <boost/make_shared.hpp>

namespace Probe {

boost::shared_ptr<Shape> MakeSquare()
{
    return boost::make_shared<Square>();
}

Shape* NewSquareRaw()
{
    return new Square;
}

void DeleteShape(Shape* shape)
{
    delete shape;
}

void Fail(long code)
{
    throw ProbeError("probe failed", code);
}

std::vector<std::wstring> SplitWords(const std::wstring& text, const std::wstring& separators)
{
    std::vector<std::wstring> parts;
    // Adjacent separators are not merged by default, so they produce an empty part.
    boost::split(parts, text, boost::is_any_of(separators));
    for (auto& p : parts)
        boost::trim(p);
    return parts;
}

} // namespace Probe
