-- LIKE with and without ESCAPE, IN over lists of values, and CASE in its
-- searched and simple forms. SQLite's LIKE ignores the case of ASCII
-- letters: where that matters the SQLite side uses GLOB instead.

-- ---------------------------------------------------------------- LIKE

-- @name: like_prefix
SELECT _id, status FROM orders WHERE status LIKE 'p%';

-- @name: like_one_character
SELECT _id FROM orders WHERE status LIKE '_ew';

-- @name: like_infix_case_sensitive
-- @departure: SQLite's LIKE ignores the case of ASCII letters
-- @sqlite: SELECT cust_no, name FROM customers WHERE name GLOB '*A*'
SELECT cust_no, name FROM customers WHERE name LIKE '%A%';

-- @name: not_like
SELECT _id FROM orders WHERE status NOT LIKE '%e%';

-- @name: like_null_value
SELECT cust_no FROM customers WHERE email LIKE '%' OR email IS NULL;

-- @name: like_escape
SELECT cust_no FROM customers WHERE cust_no < 3 AND 'a_b' LIKE 'a!_b' ESCAPE '!';

-- @name: like_escape_no_match
SELECT cust_no FROM customers WHERE cust_no < 3 AND 'axb' LIKE 'a!_b' ESCAPE '!';

-- @name: like_column_pattern
SELECT _id, shipping_method FROM orders WHERE 'post' LIKE shipping_method;

-- @name: like_parameter
-- @params: ['c%']
SELECT _id FROM orders WHERE status LIKE ?;

-- ---------------------------------------------------------------- IN (list)

-- @name: in_list
SELECT cust_no FROM customers WHERE cust_no IN (1, 5, 17, 400);

-- @name: in_list_text
SELECT _id FROM orders WHERE status IN ('new', 'cancelled');

-- @name: not_in_list_with_null
SELECT cust_no FROM customers WHERE cust_no NOT IN (1, 2, NULL);

-- ---------------------------------------------------------------- CASE

-- @name: case_searched
SELECT _id, CASE WHEN total > 5000 THEN 'big' WHEN total > 1000 THEN 'mid' ELSE 'small' END AS size FROM orders;

-- @name: case_searched_without_else
SELECT cust_no, CASE WHEN age >= 65 THEN 'senior' END AS grp FROM customers;

-- @name: case_simple
SELECT _id, CASE status WHEN 'paid' THEN 1 WHEN 'shipped' THEN 2 ELSE 0 END AS code FROM orders;

-- @name: case_in_where
SELECT _id FROM orders WHERE CASE WHEN coupon IS NULL THEN 'none' ELSE coupon END = 'none';

-- @name: case_mixed_numbers
SELECT cust_no, CASE WHEN cust_no < 3 THEN 1 ELSE 2.5 END AS n FROM customers WHERE cust_no < 6;

-- ---------------------------------------------------------------- three-valued logic

-- @name: in_list_null_then_match
SELECT cust_no FROM customers WHERE cust_no <= 3 AND 1 IN (NULL, 1);

-- @name: not_in_list_null_is_unknown
SELECT cust_no FROM customers WHERE 2 NOT IN (NULL, 1);

-- @name: in_list_column_with_null_item
SELECT cust_no FROM customers WHERE age IN (NULL, 30, 41);

-- @name: doubles_equal_and_unequal_disagree
SELECT cust_no FROM customers WHERE cust_no <= 3 AND (1e-8 = 2e-8 OR 1e-8 <> 2e-8);

-- @name: doubles_apart_are_unequal
SELECT cust_no FROM customers WHERE 1e-8 = 2e-8;

-- @name: like_against_null_pattern
SELECT cust_no FROM customers WHERE name LIKE NULL OR NOT (name LIKE NULL);

-- @name: not_of_unknown_comparison
SELECT cust_no FROM customers WHERE NOT (age > 40) OR age IS NULL;

-- @name: quantifier_some_refused
-- @error: 42000
SELECT cust_no FROM customers WHERE cust_no = SOME (SELECT cust_no FROM orders);

-- The ODBC escape clause of LIKE: without the escape 'B%_%' would take
-- every name of three letters or more that starts with B.
-- @name: like_odbc_escape_clause
-- @departure: SQLite has no ODBC escape clauses
-- @sqlite: SELECT cust_no, name FROM customers WHERE name LIKE 'B%!_%' ESCAPE '!' OR name LIKE 'F%' ESCAPE '!'
SELECT cust_no, name FROM customers WHERE name LIKE 'B%!_%' {escape '!'} OR name LIKE 'F%' --(*vendor(Microsoft),product(ODBC) escape '!' *)--;
