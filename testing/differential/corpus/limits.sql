-- TOP and LIMIT, alone and over an ORDER BY (the top-N sort). SQLite has no
-- TOP: its side uses LIMIT.

-- @name: top_ordered
-- @pending: the engine has no TOP operator yet
-- @departure: SQLite has no TOP
-- @sqlite: SELECT cust_no, name FROM customers ORDER BY cust_no DESC LIMIT 5
SELECT TOP 5 cust_no, name FROM customers ORDER BY cust_no DESC;

-- @name: top_zero
-- @pending: the engine has no TOP operator yet
-- @departure: SQLite has no TOP
-- @sqlite: SELECT cust_no FROM customers LIMIT 0
SELECT TOP 0 cust_no FROM customers;

-- @name: top_more_than_rows
-- @pending: the engine has no TOP operator yet
-- @departure: SQLite has no TOP
-- @sqlite: SELECT _id FROM orders WHERE _id < 4 ORDER BY _id LIMIT 10
SELECT TOP 10 _id FROM orders WHERE _id < 4 ORDER BY _id;

-- @name: limit_ordered
-- @pending: the engine has no TOP operator yet
SELECT _id, total FROM orders ORDER BY total DESC, _id LIMIT 3;

-- @name: limit_with_skip
-- @pending: the engine has no TOP operator yet
SELECT cust_no FROM customers ORDER BY cust_no LIMIT 2, 3;

-- @name: limit_after_distinct
-- @pending: the engine has no TOP operator yet
SELECT DISTINCT status FROM orders ORDER BY status LIMIT 2;
