// tinyxml2 as the library uses it: parse, walk children and siblings, read attributes and text.
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <string>

TEST(TinyXml, WalksElementsAttributesAndText)
{
    const char* xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<styles><style name=\"cpp\" ext=\"cpp;h\"><keyword color=\"#0000FF\">int</keyword></style>"
        "<style name=\"xml\" ext=\"xml\"/></styles>";
    tinyxml2::XMLDocument doc;
    ASSERT_EQ(tinyxml2::XML_SUCCESS, doc.Parse(xml));
    const tinyxml2::XMLElement* root = doc.FirstChildElement("styles");
    ASSERT_NE(nullptr, root);
    std::string names;
    // Walks siblings of the same name only; each name is followed by a semicolon, so the order and
    // the number of elements are checked together.
    for (const auto* s = root->FirstChildElement("style"); s; s = s->NextSiblingElement("style"))
        names += std::string(s->Attribute("name")) + ";";
    EXPECT_EQ("cpp;xml;", names);
    // The keyword sits in the first style, the one named cpp; the second style is an empty
    // element.
    const auto* keyword = root->FirstChildElement("style")->FirstChildElement("keyword");
    ASSERT_NE(nullptr, keyword);
    EXPECT_STREQ("#0000FF", keyword->Attribute("color"));
    EXPECT_STREQ("int", keyword->GetText());
}

TEST(TinyXml, ReportsAMalformedDocument)
{
    tinyxml2::XMLDocument doc;
    // The closing tag of a arrives while b is still open, which makes the parse fail.
    EXPECT_NE(tinyxml2::XML_SUCCESS, doc.Parse("<a><b></a>"));
    EXPECT_TRUE(doc.Error());
}

TEST(TinyXml, KeepsUtf8Text)
{
    tinyxml2::XMLDocument doc;
    // The entities are decoded during parsing, while the two-byte UTF-8 characters pass through
    // unchanged.
    ASSERT_EQ(tinyxml2::XML_SUCCESS, doc.Parse("<t>gr\xC3\xBC\xC3\x9F &amp; &lt;x&gt;</t>"));
    EXPECT_STREQ("gr\xC3\xBC\xC3\x9F & <x>", doc.FirstChildElement("t")->GetText());
}
