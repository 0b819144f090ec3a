// One node of an XML document's tree: an element, or a comment kept whole so that
// it is written back as it stood.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CXMLNode {
public:
    enum class Kind { Element, Comment };

    // The nameless root (path empty) when called without arguments.
    CXMLNode() = default;
    CXMLNode(Kind kind, std::string name, CXMLNode* parent) : m_Kind(kind), m_Name(std::move(name)), m_Parent(parent) {}
    CXMLNode(const CXMLNode&) = delete;
    CXMLNode& operator=(const CXMLNode&) = delete;

    bool IsComment() const { return m_Kind == Kind::Comment; }

    // Appends a new child and answers it; the node owns its children.
    CXMLNode* Append(Kind kind, std::string name) {
        m_Children.push_back(std::make_unique<CXMLNode>(kind, std::move(name), this));
        return m_Children.back().get();
    }

    Kind m_Kind = Kind::Element;
    // An element's path is its parent's path, "/" and its name (the root's is empty). It
    // is not kept: a node holding it would make the memory of a document grow with the
    // square of its text (every element of a long-named parent repeating that name).
    // Empty for the root and for a comment.
    std::string m_Name;
    // An element's text, or a comment's whole text from "<!--" to "-->".
    std::string m_Value;
    CXMLNode* m_Parent = nullptr;
    // Elements and comments in file order.
    std::vector<std::unique_ptr<CXMLNode>> m_Children;
    // When the element was entered into its document, counted from 0: of the elements
    // that share a path, the first one entered is the one addressed.
    uint64_t m_Order = 0;
    // A line break followed the start tag's ">" / the end tag's ">" (a comment's "-->").
    bool m_BreakAfterStart = false;
    bool m_BreakAfterEnd = false;
};
