#pragma once
// What the expression editor needs of the host's expression combo.
#include <boost/shared_ptr.hpp>
#include "LoadComboReg.h"

class CExpressionComboBox;

class IExpressionComboHost {
public:
    virtual ~IExpressionComboHost() {}
    // The type under which the editor splits the expression it opens with.
    virtual int GetExpressionType() = 0;
    virtual void FillTypeCombo(CExpressionComboBox* combo) = 0;
    // Told after OK in file mode, once the file name is in the history.
    virtual void OnFileReferenceAccepted() = 0;
    virtual boost::shared_ptr<INTERNAL_IFC::ILoadComboReg> GetFileListHistory() = 0;
};
