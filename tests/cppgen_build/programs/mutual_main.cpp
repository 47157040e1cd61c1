// A program over the generated proxies of mutual.desc, two classes that
// refer to each other: each holds the other, hands the other back from a
// function, and an array of one sits in the other.
//
//   mutual run       the library mutual.lcd is in the current folder
#include PROXIES_HEADER

#include "check.h"

namespace {

// n_customer.of_open(readonly as_number): a new account of this customer.
LCRESULT OfOpen(void*, LCIInstance* self, LCIValue** args, LCINDEX, LCIValue* result, LCIString** error) {
    LCISession* session = NULL;
    LCIString* name = NULL;
    LCIInstance* account = NULL;
    LCIValue* owner = NULL;
    LCRESULT r = self->GetSession(&session);
    if (SUCCEEDED(r)) r = CreateLCIString("n_account", &name);
    if (SUCCEEDED(r)) r = session->CreateInstance(name, &account);
    if (SUCCEEDED(r)) r = SetProperty(account, "is_number", args[0]);
    if (SUCCEEDED(r)) r = CreateLCIValue(LCValueTypeInstance, NULL, &owner);
    if (SUCCEEDED(r)) r = owner->SetValueFromInstance(self);
    if (SUCCEEDED(r)) r = SetProperty(account, "inv_owner", owner);
    if (SUCCEEDED(r)) r = result->SetValueFromInstance(account);
    if (owner) owner->Release();
    if (account) account->Release();
    if (name) name->Release();
    if (session) session->Release();
    return FAILED(r) ? Refuse(error, "of_open failed") : r;
}

// n_account.of_owner(): the account's customer.
LCRESULT OfOwner(void*, LCIInstance* self, LCIValue**, LCINDEX, LCIValue* result, LCIString**) {
    LCIValue* owner = Property(self, "inv_owner");
    LCRESULT r = owner ? result->CopyFrom(owner) : LCRESULT_FAIL;
    if (owner) owner->Release();
    return r;
}

// n_account.of_close(): lets go of the customer.
LCRESULT OfClose(void*, LCIInstance* self, LCIValue**, LCINDEX, LCIValue*, LCIString**) {
    LCIValue* none = NULL;
    LCRESULT r = CreateLCIValue(LCValueTypeInstance, NULL, &none);
    if (SUCCEEDED(r)) r = none->SetValueFromInstance(NULL);
    if (SUCCEEDED(r)) r = SetProperty(self, "inv_owner", none);
    if (none) none->Release();
    return r;
}

int Run() {
    LCRegisterScriptBody("n_customer", "of_open", &OfOpen, NULL);
    LCRegisterScriptBody("n_account", "of_owner", &OfOwner, NULL);
    LCRegisterScriptBody("n_account", "of_close", &OfClose, NULL);
    {
        P(n_customer) ada;
        Check(!ada.IsNull(), "a customer is created");
        if (ada.IsNull()) std::printf("why: %s\n", ada.LastError());
        Check(ada.set_is_name(LCString("Ada")), "the customer is named");
        P(n_account) account;
        Check(ada.of_open(LCString("CH-1"), account), "the customer opens an account");
        LCString number, name;
        Check(account.get_is_number(number) && Same(number.GetText(), "CH-1"), "the account's number");
        P(n_customer) owner;
        Check(account.of_owner(owner) && owner.get_is_name(name) && Same(name.GetText(), "Ada"),
              "the account hands back its customer");
        Check(GetInterfaceFrom(owner) == GetInterfaceFrom(ada), "the same customer");
        Check(ada.set_inv_account(account), "the customer holds the account");
        P(n_account) held;
        Check(ada.get_inv_account(held) && GetInterfaceFrom(held) == GetInterfaceFrom(account), "held account");

        LCArrayBoundsList growing;
        LCArray<P(n_account)> linked(growing);
        Check(linked.SetAt(1, account), "an account in an array of accounts");
        Check(account.set_inv_linked(linked), "the array in the account");
        LCArray<P(n_account)> back;
        P(n_account) first;
        Check(account.get_inv_linked(back) && back.GetAt(1, first) && GetInterfaceFrom(first) == GetInterfaceFrom(account),
              "the array read back");

        // The two objects hold each other: the cycle is broken by the
        // account letting go of its customer and of itself.
        Check(account.of_close(), "the account lets go of its customer");
        LCArray<P(n_account)> none(growing);
        Check(account.set_inv_linked(none), "the account lets go of itself");
    }
    return Finish(2);  // n_customer and n_account
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "run") == 0) return Run();
    std::printf("usage: mutual run\n");
    return 2;
}
