#pragma once
// Treewalk: item tokens and their access objects, traversal data, and the product's temporary files.
// Files on disk are opened where they are; entries of archives are extracted on demand into the product's
// temporary folder and deleted when their last access object goes.
#include <afx.h>
#include <boost/shared_ptr.hpp>
#include "ItemTokens.h"

namespace TREEWALK {

// The face of an archive entry's item that says which entry it is: the position of its record in the
// archive's directory (names can repeat within one archive, so they do not say it).
class IArchiveEntryPlace {
public:
    virtual ~IArchiveEntryPlace() {}
    // False when the item is no archive entry or its place is not known.
    virtual bool GetEntryPlace(uint64_t* place) = 0;
};

boost::shared_ptr<INTERNAL_IFC::IItemTokenList> CreateItemTokenList();

HRESULT InitTreewalkData(boost::shared_ptr<INTERNAL_IFC::ITreewalkData>* data);

// Deletes a file of the product's temporary folder; a path outside that folder is refused (E_ACCESSDENIED),
// a missing file is no failure.
HRESULT DeleteTempFile(const wchar_t* path);

} // namespace TREEWALK
