-- INSERT ... SELECT whose source reads its own target: the source is read
-- whole before the first row is written, so each source row is copied once
-- (through the driver into the collection, in SQLite into its table); the
-- query then reads the copies, and the copies are deleted again.

-- @name: insert_select_same_table_filtered
-- @write: INSERT INTO customers (cust_no, name) SELECT cust_no + 100000, name FROM customers WHERE cust_no < 3
-- @undo: DELETE FROM customers WHERE cust_no >= 100000
SELECT cust_no, name FROM customers WHERE cust_no >= 100000 OR cust_no < 3;

-- @name: insert_select_same_table_every_row
-- @write: INSERT INTO customers (cust_no, name, age) SELECT cust_no + 200000, name, age FROM customers
-- @undo: DELETE FROM customers WHERE cust_no >= 200000
SELECT COUNT(*), COUNT(DISTINCT cust_no), SUM(age), MIN(cust_no) FROM customers WHERE cust_no >= 200000;

-- @name: insert_select_same_table_twice
-- @write: INSERT INTO orders (_id, cust_no, status) SELECT _id + 500000, cust_no, status FROM orders WHERE _id <= 20
-- @write: INSERT INTO orders (_id, cust_no, status) SELECT _id + 500000, cust_no, 'again' FROM orders WHERE _id > 500000
-- @undo: DELETE FROM orders WHERE _id > 500000
SELECT status, COUNT(*) FROM orders WHERE _id > 500000 GROUP BY status;
