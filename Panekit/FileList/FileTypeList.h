#pragma once
// The process-wide file type list, registered as manager 6 of Settler's global manager and kept by every
// file list document.
#include <afx.h>
#include <unordered_map>
#include <boost/shared_ptr.hpp>

#include "GlobalMgr.h"
#include "VNCriticalSection.h"

struct CStringHash
{
    size_t operator()(const CString& text) const;
};

class CFileTypeList : public INTERNAL_IFC::IUnknownMgr
{
public:
    std::unordered_map<CString, boost::shared_ptr<void>, CStringHash> m_types;
    CVNCriticalSection m_lock;
};

// Manager 6, made and registered when the global manager has none; empty without a global manager or when
// manager 6 is of another class.
boost::shared_ptr<CFileTypeList>& GetFileTypeList(boost::shared_ptr<CFileTypeList>& out);
