#pragma once
// A document whose pages are HTML files made on request, as the HTML page preview shows them. Nothing in
// the product makes one yet.
#include <string>
#include <boost/shared_ptr.hpp>
#include "ContainerItem.h"
#include "WorkProgress.h"

// One page request of the HTML page preview (its page and hits).
class CPageRequest;

namespace INTERNAL_IFC {

class IExternalHTMLDoc {
public:
    // CheckPage: the page file is ready, or must be extracted first.
    enum { PAGE_READY = 0x00040602, PAGE_NEEDS_EXTRACT = 0x00040603 };

    virtual ~IExternalHTMLDoc() {}
    // Opens the item's file; the folder of its page files is made then.
    virtual HRESULT Open(const boost::shared_ptr<IContainerItem>& item, const std::wstring& path) = 0;
    // Makes the request's page file; polls progress and returns soon after a stop.
    virtual HRESULT ExtractPage(const boost::shared_ptr<CPageRequest>& request, IWorkProgress* progress) = 0;
    // S_OK with the page whose file has that address; any other result: no page file.
    virtual HRESULT GetPageFromUri(const std::wstring& uri, int* page) = 0;
    virtual HRESULT GetPageFromId(const std::wstring& id, int* page) = 0;
    // "page" + the page number + "_content".
    virtual HRESULT GetPageId(int page, std::wstring* id) = 0;
    virtual HRESULT GetPageUri(int page, std::wstring* uri) = 0;
    virtual HRESULT GetPageCount(int* count) = 0;
    virtual HRESULT CheckPage(int page) = 0;
    // The folder of the page files; the preview writes its master and placeholder pages there too.
    virtual HRESULT GetHtmlRoot(std::wstring* folder)
    {
        (void)folder;
        return E_NOTIMPL;
    }
};

} // namespace INTERNAL_IFC
