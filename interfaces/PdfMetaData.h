#pragma once
// The meta-data text a search keeps with a PDF result: where each page's text begins in the text the search
// read from the PDF, and the page's text fragments with their rectangles.
#include <afx.h>
#include <cstdint>
#include <string>
#include <boost/shared_ptr.hpp>

namespace INTERNAL_IFC {

// The table of where each page's text begins in a PDF's extracted text.
class IConversionPageOffset {
public:
    virtual ~IConversionPageOffset() {}
    // Reads the page-offset block, tags included; E_INVALIDARG when it is not one.
    virtual HRESULT Load(const CStringA& block) = 0;
    // The offset at which one-based page begins; start is left alone for a page the table does not hold.
    virtual void GetPageStart(int page, int64_t* start) = 0;
};

// A meta-data file of a result.
class IMetaDataFile {
public:
    virtual ~IMetaDataFile() {}
    virtual std::wstring GetPath() = 0;
};

// Implemented by a hit source that has a meta-data file beside its hit lines.
class IMetaDataSource {
public:
    virtual ~IMetaDataSource() {}
    // S_OK with an empty file when the result has none.
    virtual HRESULT GetMetaDataFile(boost::shared_ptr<IMetaDataFile>* file) = 0;
};

} // namespace INTERNAL_IFC
