#pragma once
// Tokens: what it takes to open result items. A token list is filled for a set of items (the host's
// ExtractTokens); each token's access object names a file that can be opened, for an archive entry an
// extracted copy in the product's temporary folder that is deleted when its last access object goes.
#include <afx.h>
#include <utility>
#include <vector>
#include <boost/shared_ptr.hpp>
#include "CCPException.h"
#include "ContainerItem.h"

namespace INTERNAL_IFC {

class IWorkProgress;

class IItemToken
{
public:
    virtual ~IItemToken() {}
    virtual boost::shared_ptr<IContainerItem> GetItem() = 0;
    virtual HRESULT GetAccess(boost::shared_ptr<IAccessToken>* access) = 0;
};

class IItemTokenList
{
public:
    virtual ~IItemTokenList() {}
    virtual int GetCount() = 0;
    // E_BOUNDS for an index outside the list.
    virtual HRESULT GetToken(boost::shared_ptr<IItemToken>* token, int index) = 0;
    virtual void AddToken(const boost::shared_ptr<IItemToken>& token) = 0;
    virtual void Clear() = 0;
};

// The four options of a token extraction; the library always asks (true, false, false, false).
class ITokenExtractParms
{
public:
    virtual ~ITokenExtractParms() {}
    // Extract virtual items now, so that every access object names an existing file.
    virtual bool GetOption1() = 0;
    virtual bool GetOption2() = 0;
    virtual bool GetOption3() = 0;
    virtual bool GetOption4() = 0;
};

// One item that could not be prepared, with what went wrong.
typedef std::pair<boost::shared_ptr<IContainerItem>, boost::shared_ptr<CCP_Exception>> CTokenExtractFailure;
typedef std::vector<CTokenExtractFailure> CTokenExtractFailures;

// A folder of the file system that a container's location resolved to.
class IResolvedFolder {
public:
    virtual ~IResolvedFolder() {}
    // May carry the long-path prefix.
    virtual HRESULT GetFolderPath(CString* path) = 0;
};

// How a search walks its containers, and how a container is opened for changes.
class ITreewalkData
{
public:
    virtual ~ITreewalkData() {}
    // The folder of the file system that holds the container (for a container inside an archive, the
    // archive's folder). lastPart gets the index of the container's last part that the folder stands for;
    // the part after it, when there is one, is the entry that shows the container in that folder.
    virtual HRESULT ResolveFolder(const boost::shared_ptr<IContainer>& container, IWorkProgress* progress,
                                  boost::shared_ptr<IResolvedFolder>* folder, int* lastPart) = 0;
    // A token for the item, extracting a virtual item into the product's temporary folder.
    virtual HRESULT ExtractItem(const boost::shared_ptr<IContainerItem>& item,
                                boost::shared_ptr<IItemToken>* token, IWorkProgress* progress) = 0;
    // The container as it can be changed (renaming its items); empty when it cannot.
    virtual HRESULT OpenContainer(const boost::shared_ptr<IContainer>& container, IWorkProgress* progress,
                                  boost::shared_ptr<IContainer>* opened) = 0;
};

// What a list window offers the drag source and the preview: the tokens of some of its items.
class ITokenProviderUI
{
public:
    virtual ~ITokenProviderUI() {}
    virtual HRESULT GetTokenList(const std::vector<boost::shared_ptr<IContainerItem>>* items,
                                 IItemTokenList* tokens) = 0;
};

} // namespace INTERNAL_IFC
