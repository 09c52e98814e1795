#pragma once
// The options of one token extraction; lives on the stack of the call that extracts.
#include "ItemTokens.h"

class CTokenExtractParms : public INTERNAL_IFC::ITokenExtractParms {
public:
    CTokenExtractParms(bool option1, bool option2, bool option3, bool option4)
        : m_option1(option1),
          m_option2(option2),
          m_option3(option3),
          m_option4(option4)
    {
    }
    bool GetOption1() override { return m_option1; }
    bool GetOption2() override { return m_option2; }
    bool GetOption3() override { return m_option3; }
    bool GetOption4() override { return m_option4; }

    // What every extraction of the list actions asks for: virtual items extracted now.
    static CTokenExtractParms ForOpening() { return CTokenExtractParms(true, false, false, false); }

private:
    bool m_option1;
    bool m_option2;
    bool m_option3;
    bool m_option4;
};
