-- WITH clauses: a definition read as a derived table, renamed by its column
-- list, definitions reading earlier ones, one definition read twice (a
-- self-join, a UNION), definitions under sub-queries and reading the
-- enclosing row, with parameters.

-- ---------------------------------------------------------------- one definition

-- @name: with_filter
WITH big AS (SELECT cust_no, name FROM customers WHERE cust_no > 190) SELECT cust_no, name FROM big;

-- @name: with_column_list
WITH c (n, who) AS (SELECT cust_no, name FROM customers WHERE cust_no <= 10) SELECT who, n FROM c WHERE n > 4;

-- @name: with_grouped_definition
WITH per_customer AS (SELECT cust_no, COUNT(*) AS n, SUM(total) AS spent FROM orders GROUP BY cust_no)
SELECT cust_no, n, spent FROM per_customer WHERE n >= 3;

-- @name: with_grouping_over_reference
WITH paid AS (SELECT cust_no, total FROM orders WHERE status = 'paid') SELECT cust_no, COUNT(*), MAX(total) FROM paid GROUP BY cust_no;

-- @name: with_ordered_body
WITH c AS (SELECT cust_no, name FROM customers WHERE cust_no < 30) SELECT cust_no, name FROM c ORDER BY name DESC, cust_no;

-- @name: with_join_to_table
WITH c AS (SELECT cust_no, address_city FROM customers) SELECT o._id, c.address_city FROM orders o JOIN c ON c.cust_no = o.cust_no WHERE o._id <= 40;

-- @name: with_unused_definition
WITH nobody AS (SELECT cust_no FROM customers WHERE cust_no < 0) SELECT COUNT(*) FROM orders;

-- ---------------------------------------------------------------- several definitions

-- @name: with_chain
WITH early AS (SELECT _id, cust_no, status FROM orders WHERE _id <= 100), early_new AS (SELECT _id, cust_no FROM early WHERE status = 'new')
SELECT e._id, c.name FROM early_new e JOIN customers c ON c.cust_no = e.cust_no;

-- @name: with_chain_reads_both
WITH a AS (SELECT cust_no FROM customers WHERE cust_no <= 20), b AS (SELECT cust_no, COUNT(*) AS n FROM orders GROUP BY cust_no),
ab AS (SELECT a.cust_no, b.n FROM a LEFT JOIN b ON b.cust_no = a.cust_no) SELECT cust_no, n FROM ab;

-- @name: with_self_join
WITH o AS (SELECT _id, cust_no FROM orders WHERE _id <= 60)
SELECT x._id, y._id FROM o x JOIN o y ON x.cust_no = y.cust_no AND x._id < y._id;

-- @name: with_self_cross_count
WITH few AS (SELECT cust_no FROM customers WHERE cust_no <= 7) SELECT COUNT(*) FROM few x, few y;

-- @name: with_union_all_twice
WITH s AS (SELECT status FROM orders WHERE _id <= 25) SELECT status FROM s UNION ALL SELECT status FROM s;

-- ---------------------------------------------------------------- sub-queries

-- @name: with_read_in_in_subquery
WITH cancelled AS (SELECT cust_no FROM orders WHERE status = 'cancelled') SELECT cust_no, name FROM customers WHERE cust_no IN (SELECT cust_no FROM cancelled);

-- @name: with_read_in_correlated_exists
WITH o AS (SELECT cust_no, status FROM orders) SELECT c.cust_no FROM customers c WHERE EXISTS (SELECT * FROM o WHERE o.cust_no = c.cust_no AND o.status = 'new');

-- @name: with_inside_in_subquery
SELECT cust_no FROM customers WHERE cust_no IN (WITH p AS (SELECT cust_no FROM orders WHERE status = 'paid') SELECT cust_no FROM p);

-- @name: with_inside_derived_table
SELECT d.cust_no, d.n FROM (WITH c AS (SELECT cust_no, COUNT(*) AS n FROM orders GROUP BY cust_no) SELECT cust_no, n FROM c WHERE n > 2) AS d;

-- @name: with_definition_reads_enclosing_row
SELECT c.cust_no, (WITH mine AS (SELECT _id FROM orders o WHERE o.cust_no = c.cust_no) SELECT COUNT(*) FROM mine) AS n FROM customers c WHERE c.cust_no <= 15;

-- @name: with_correlated_definition_through_later_one
SELECT c.cust_no FROM customers c WHERE EXISTS (WITH mine AS (SELECT _id, status FROM orders o WHERE o.cust_no = c.cust_no), paid AS (SELECT _id FROM mine WHERE status = 'paid') SELECT * FROM paid);

-- ---------------------------------------------------------------- parameters

-- @name: with_parameter_in_definition
-- @params: [180]
WITH c AS (SELECT cust_no, name FROM customers WHERE cust_no > ?) SELECT x.cust_no, y.name FROM c x JOIN c y ON y.cust_no = x.cust_no;

-- @name: with_parameter_in_body
-- @params: ["paid"]
WITH o AS (SELECT _id, status FROM orders WHERE _id <= 50) SELECT _id FROM o WHERE status = ?;

-- ---------------------------------------------------------------- ordered definitions

-- An ordered definition read on the inner side of a loop: every outer row
-- reads all of its rows again.
-- @name: with_ordered_definition_twice
-- @departure: SQLite has no TOP
-- @sqlite: WITH top3 AS (SELECT cust_no FROM customers ORDER BY cust_no DESC LIMIT 3) SELECT x.cust_no, y.cust_no FROM top3 x, top3 y
WITH top3 AS (SELECT TOP 3 cust_no FROM customers ORDER BY cust_no DESC) SELECT x.cust_no, y.cust_no FROM top3 x, top3 y;

-- ---------------------------------------------------------------- definitions under expressions

-- A sort, DISTINCT or UNION over a projection or grouping of a reference
-- reads every output column of it, more than the definition has.
-- @name: with_ordered_by_an_expression
WITH c AS (SELECT cust_no FROM customers) SELECT cust_no FROM c ORDER BY cust_no + 0;

-- @name: with_grouped_and_ordered_by_the_aggregate
WITH c AS (SELECT cust_no FROM orders) SELECT cust_no, COUNT(*) FROM c GROUP BY cust_no ORDER BY 2 DESC, 1;

-- @name: with_distinct_expressions
WITH c AS (SELECT cust_no FROM customers) SELECT DISTINCT cust_no, cust_no * 2 FROM c;

-- @name: with_expression_in_a_union
WITH c AS (SELECT cust_no FROM customers WHERE cust_no < 10) SELECT cust_no, cust_no + 1 FROM c UNION SELECT 1, 2;

-- @name: with_derived_table_joined_on_true
SELECT d.k, o._id FROM (WITH c AS (SELECT cust_no FROM customers WHERE cust_no < 5) SELECT cust_no, cust_no * 2 AS k FROM c) AS d
JOIN orders o ON 1 = 1 WHERE o._id < 6 ORDER BY d.k + o._id, 1, 2;

-- A COUNT of a value never NULL is counted as COUNT(*) and keeps its type: a
-- definition whose UNION reads it, copied for its second reference, is typed
-- as the first.
-- @name: with_union_over_a_count_read_twice
WITH w AS (SELECT COUNT('x') AS c0 FROM orders GROUP BY status UNION ALL SELECT cust_no FROM customers WHERE cust_no < 3)
SELECT a.c0, b.c0 FROM w AS a JOIN w AS b ON a.c0 = b.c0;
