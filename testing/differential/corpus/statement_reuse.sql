-- Column names and values read through column references (derived tables,
-- aliases, stars over derived tables), statements that leave out most of
-- their optional parts next to ones that use them, and the same text with
-- other parameter values, run one after the other on one connection.

-- ---------------------------------------------------------------- names through references

-- @name: reuse_names_through_derived_table
-- @columns: cust_no, name
SELECT d.cust_no, d.name FROM (SELECT cust_no, name FROM customers) AS d WHERE d.cust_no < 5;

-- @name: reuse_names_of_aliases_through_two_levels
-- @columns: n, who
SELECT e.n, e.who FROM (SELECT d.k AS n, d.nm AS who FROM (SELECT cust_no AS k, name AS nm FROM customers) AS d) AS e WHERE e.n < 5;

-- @name: reuse_star_over_derived_table
-- @columns: k, city
SELECT * FROM (SELECT cust_no AS k, address_city AS city FROM customers WHERE cust_no < 6) AS d;

-- @name: reuse_star_over_derived_table_of_expressions
-- @columns: k, twice
SELECT * FROM (SELECT cust_no AS k, cust_no * 2 AS twice FROM customers WHERE cust_no < 6) AS d;

-- @name: reuse_reference_renamed_outside
-- @columns: c, a
SELECT d.cust_no AS c, d.age AS a FROM (SELECT cust_no, age FROM customers) AS d WHERE d.cust_no BETWEEN 3 AND 9;

-- @name: reuse_same_column_twice
-- @columns: cust_no, again
SELECT cust_no, cust_no AS again FROM customers WHERE cust_no < 4;

-- ---------------------------------------------------------------- absent and present parts

-- @name: reuse_bare_select
SELECT cust_no FROM customers;

-- @name: reuse_every_part
SELECT status, COUNT(*) AS n FROM orders WHERE total > 10 GROUP BY status HAVING COUNT(*) > 1 ORDER BY status LIMIT 3;

-- @name: reuse_nested_absent_parts
SELECT c.cust_no FROM customers c WHERE c.cust_no IN (SELECT o.cust_no FROM orders o) AND EXISTS (SELECT 1 FROM orders) ORDER BY c.cust_no;

-- @name: reuse_union_of_bare_and_full
SELECT cust_no FROM customers WHERE cust_no < 3 UNION ALL SELECT cust_no FROM orders WHERE total > 100 GROUP BY cust_no;

-- ---------------------------------------------------------------- one text, other values

-- @name: reuse_point_first_value
-- @params: [7]
SELECT cust_no, name, age FROM customers WHERE cust_no >= ?;

-- @name: reuse_point_second_value
-- @params: [42]
SELECT cust_no, name, age FROM customers WHERE cust_no >= ?;

-- @name: reuse_point_no_row
-- @params: [100000]
SELECT cust_no, name, age FROM customers WHERE cust_no >= ?;
