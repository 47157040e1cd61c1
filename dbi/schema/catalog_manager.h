// CatalogManager: the connection's access to the extended-attribute catalog
// tables.
//
// This is the shape that the catalog code fills: the ExtensionBlock owns and
// deletes it, and the catalog requests are routed to it only when a
// connection has one. Nothing here reads or writes the catalog yet.
#ifndef LC_DBI_SCHEMA_CATALOG_MANAGER_H
#define LC_DBI_SCHEMA_CATALOG_MANAGER_H

struct ExtensionBlock;

class CatalogManager {
public:
    explicit CatalogManager(ExtensionBlock* extension) : Extension(extension) {}
    virtual ~CatalogManager() = default;
    CatalogManager(const CatalogManager&) = delete;
    CatalogManager& operator=(const CatalogManager&) = delete;

    ExtensionBlock* Extension;  // the owning connection, not owned
};

#endif
