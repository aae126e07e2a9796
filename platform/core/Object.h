#pragma once
// The common base of objects that are deleted through a base pointer.
class CObject {
public:
    virtual ~CObject() = default;
};
