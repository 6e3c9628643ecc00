/*
 * Checks the registration that lets a service be found through Instance(), for a class using the
 * singleton template directly and for one going through ISingleton. Constructing an object
 * registers it in place of any earlier one, copying does not, and either Terminate or the
 * destruction of the registered object clears the entry. Destructor counters show which objects
 * were deleted. Since Terminate deletes the registered object, that object has to live on the heap
 * whenever it is called.
 */
#include <gtest/gtest.h>

#include "interface/ISingleton.h"
#include "interface/container/singleton.h"

namespace {

// A service reached directly through the template, as the object factory is.
class IService : public zel::tools::algorithm::singleton<IService> {
public:
    explicit IService(int id) : mId(id) {}
    IService(const IService&) = default;
    ~IService() override { ++sDestroyed; }
    int Id() const { return mId; }
    static int sDestroyed;

private:
    int mId;
};
int IService::sDestroyed = 0;

// A service reached through ISingleton, as the environment and the unit table are.
class ITable : public zel::ISingleton<ITable> {
public:
    ~ITable() override { ++sDestroyed; }
    static int sDestroyed;
};
int ITable::sDestroyed = 0;

class Table : public ITable {
public:
    explicit Table(int rows) : mRows(rows) {}
    int mRows;
};

}  // namespace

// Expanded at global scope, which is why the unnamed namespace is closed before these two lines
// and reopened after them.
ZEL_SINGLETON_STORAGE(IService);
ZEL_SINGLETON_STORAGE(ITable);

namespace {

// Registrations and counters are static and outlast a test. The counters are reset before each
// one, and a service still registered is terminated afterwards, or the next test would not start
// from null.
class Singleton : public ::testing::Test {
protected:
    void SetUp() override {
        IService::sDestroyed = 0;
        ITable::sDestroyed = 0;
    }
    void TearDown() override {
        if (IService::Instance())
            IService::Instance()->Terminate();
        if (ITable::Instance())
            ITable::Instance()->Terminate();
    }
};

TEST_F(Singleton, InstanceIsNullBeforeConstructionAndTerminateDeletesTheRegisteredObject) {
    EXPECT_EQ(IService::Instance(), nullptr);
    IService* first = new IService(1);
    EXPECT_EQ(IService::Instance(), first);
    // From here first dangles, so only the registration and the counter are examined.
    first->Terminate();
    EXPECT_EQ(IService::Instance(), nullptr);
    EXPECT_EQ(IService::sDestroyed, 1);
}

TEST_F(Singleton, TheLastConstructedWinsAndTheFirstStaysAlive) {
    IService* first = new IService(1);
    IService* second = new IService(2);
    EXPECT_EQ(IService::Instance(), second);
    // Terminate acts on the registered object whichever instance it is called on.
    first->Terminate();
    EXPECT_EQ(IService::sDestroyed, 1);
    EXPECT_EQ(IService::Instance(), nullptr);
    EXPECT_EQ(first->Id(), 1) << "the unregistered first object is untouched";
    // Terminate deleted the second object and left this one without an owner, so the test frees
    // it.
    delete first;
}

TEST_F(Singleton, TerminateTwiceDoesNothingTheSecondTime) {
    IService holder(0);  // registered, then replaced by the next one
    // Takes over the registration, so Terminate deletes this heap object and not the holder on the
    // stack.
    new IService(1);
    holder.Terminate();
    EXPECT_EQ(IService::sDestroyed, 1);
    EXPECT_EQ(IService::Instance(), nullptr);
    holder.Terminate();
    EXPECT_EQ(IService::sDestroyed, 1);
    EXPECT_EQ(holder.Id(), 0);
}

TEST_F(Singleton, ACopyIsNotRegistered) {
    IService* original = new IService(1);
    {
        IService copy(*original);
        EXPECT_EQ(IService::Instance(), original);
        // Assignment is checked apart from copy construction, as it too must leave the
        // registration alone.
        copy = *original;
        EXPECT_EQ(IService::Instance(), original);
    }
    EXPECT_EQ(IService::Instance(), original) << "destroying an unregistered copy keeps the registration";
}

TEST_F(Singleton, DestroyingTheRegisteredObjectClearsTheRegistration) {
    {
        IService local(5);
        EXPECT_EQ(IService::Instance(), &local);
    }
    EXPECT_EQ(IService::Instance(), nullptr);

    Table* table = new Table(3);
    delete table;
    EXPECT_EQ(ITable::Instance(), nullptr);
    EXPECT_EQ(ITable::sDestroyed, 1);
}

TEST_F(Singleton, ISingletonRegistersTheConcreteObject) {
    EXPECT_EQ(ITable::Instance(), nullptr);
    Table* table = new Table(8);
    // Stops the test on a mismatch, because the next line casts the pointer to Table and reads
    // through it.
    ASSERT_EQ(ITable::Instance(), table);
    EXPECT_EQ(static_cast<Table*>(ITable::Instance())->mRows, 8);
    Table* newer = new Table(9);
    EXPECT_EQ(ITable::Instance(), newer);
    table->Terminate();
    EXPECT_EQ(ITable::sDestroyed, 1);
    EXPECT_EQ(ITable::Instance(), nullptr);
    table->Terminate();  // the second call finds nothing registered
    EXPECT_EQ(ITable::sDestroyed, 1);
    delete table;
}

// The interface library holds the one registration of each of its services: null until the
// main program makes them.
template <class T>
struct Registration : zel::tools::algorithm::singleton<T> {
    // Deriving from the template gives access to its stored pointer; the qualified name is needed
    // because the base depends on T.
    static void* Raw() { return Registration::mObject; }
};

// Any test in the same process that makes one of these services must also terminate it, or its
// check fails here.
TEST_F(Singleton, TheInterfaceLibraryStoresItsServicesRegistrations) {
    EXPECT_EQ(Registration<zel::IFactory>::Raw(), nullptr);
    EXPECT_EQ(Registration<zel::IEnvironment>::Raw(), nullptr);
    EXPECT_EQ(Registration<zel::IApplication>::Raw(), nullptr);
    EXPECT_EQ(Registration<zel::IMeasureSetting>::Raw(), nullptr);
    EXPECT_EQ(Registration<zel::IUnit>::Raw(), nullptr);
}

}  // namespace
