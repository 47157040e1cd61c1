// The extended-attribute catalog's requests, handed to the connection's
// CatalogManager once the dispatcher found one.
#include "dbi/core/extension_block.h"
#include "dbi/requests/request_handlers.h"
#include "dbi/schema/catalog_manager.h"

namespace dbi {

namespace {

// Points the manager at the block and ExtensionBlock of this request for its
// length: a block that shares another's connection shares its manager, and
// the answers go into the block that asked.
class CatalogScope {
public:
    CatalogScope(ExtensionBlock* extension, TransactionBlock* block)
        : catalog_(extension->Catalog), block_(catalog_->Block), extension_(catalog_->Extension) {
        catalog_->Block = block;
        catalog_->Extension = extension;
    }
    ~CatalogScope() {
        catalog_->Block = block_;
        catalog_->Extension = extension_;
    }
    CatalogScope(const CatalogScope&) = delete;
    CatalogScope& operator=(const CatalogScope&) = delete;
    CatalogManager* operator->() const { return catalog_; }

private:
    CatalogManager* catalog_;
    TransactionBlock* block_;
    ExtensionBlock* extension_;
};

}  // namespace

void CatalogRead(ExtensionBlock* extension, TransactionBlock* block) {
    CatalogScope catalog(extension, block);
    switch (block->RequestCode) {
        case 64: catalog->ReadColumnAttributes(); break;
        case 110: catalog->ReadColumnListAttributes(); break;
        case 107: catalog->ReadTableAttributes(); break;
        case 89: catalog->ReadCatalogList('f'); break;
        case 90: catalog->ReadCatalogList('v'); break;
        default: catalog->ReadCatalogList('e'); break;  // 215
    }
}

void CatalogWrite(ExtensionBlock* extension, TransactionBlock* block) {
    CatalogScope catalog(extension, block);
    catalog->WriteTableAttributes();
}

void CatalogEditStyle(ExtensionBlock* extension, TransactionBlock* block) {
    CatalogScope catalog(extension, block);
    if (block->RequestCode == 217)
        catalog->WriteEditStyle();
    else
        catalog->DeleteEditStyle();
}

void CatalogDelete(ExtensionBlock* extension, TransactionBlock* block) {
    CatalogScope catalog(extension, block);
    switch (block->RequestCode) {
        case 60: catalog->DeleteTableAttributes(0); break;
        case 150: catalog->DeleteTableAttributes(1); break;
        case 151: catalog->DeleteColumnAttributes(0); break;
        case 149: catalog->DeleteColumnAttributes(1); break;
        default: catalog->PurgeCatalog(); break;  // 153
    }
}

}  // namespace dbi
