-- Statements that once aborted the host or ended in an internal error: a
-- VALUES list with a marker is prepared and runs, and each malformed or
-- mistyped statement is refused with the SQLSTATE a user can act on.

-- @name: values_rows_with_a_marker
-- @params: [5]
-- @unordered
-- @departure: SQLite names the column column1, the driver leaves it unnamed
-- @sqlite: SELECT column1 AS "" FROM (VALUES (1), (?))
VALUES (1), (?);

-- @name: values_marker_in_a_derived_table
-- @params: [7]
-- @departure: SQLite has no column list for a derived table
-- @sqlite: SELECT column1 AS n FROM (VALUES (1), (?)) ORDER BY 1
SELECT * FROM (VALUES (1), (?)) AS v(n) ORDER BY 1;

-- A marker takes the type of its column's first typed value in another row.
-- @name: values_markers_typed_by_other_rows
-- @params: [5, 'b']
-- @departure: SQLite has no column list for a derived table
-- @sqlite: SELECT column1 AS n, column2 AS t FROM (VALUES (1, 'a'), (?, ?)) ORDER BY 1
SELECT * FROM (VALUES (1, 'a'), (?, ?)) AS v(n, t) ORDER BY 1;

-- @name: set_operation_ordered_in_a_scalar_sub_query
-- @error: 42000
SELECT (SELECT 1 UNION SELECT 1 ORDER BY 1) AS x FROM customers WHERE cust_no = 1;

-- @name: set_operation_ordered_in_a_derived_table
-- @error: 42000
SELECT * FROM (SELECT cust_no FROM customers UNION SELECT cust_no FROM orders ORDER BY 1) AS x;

-- @name: set_operation_ordered_in_an_in_sub_query
-- @error: 42000
SELECT cust_no FROM customers WHERE cust_no IN (SELECT cust_no FROM orders EXCEPT SELECT 1 ORDER BY 1);

-- @name: empty_delimited_identifier_as_a_column
-- @error: 42000
SELECT cust_no, "" FROM customers;

-- @name: empty_delimited_identifier_as_an_alias
-- @error: 42000
SELECT cust_no "" FROM customers;

-- @name: empty_delimited_identifier_in_a_sub_query
-- @error: 42000
SELECT (SELECT "" - 73) AS x FROM customers WHERE cust_no = 1;

-- @name: blank_interval_literal
-- @error: 22007
SELECT placed + INTERVAL ' ' HOUR AS p FROM orders WHERE _id = 1;

-- @name: empty_day_to_second_interval_literal
-- @error: 22007
SELECT placed + INTERVAL '' DAY TO SECOND AS p FROM orders WHERE _id = 1;

-- @name: pivot_of_an_expression_around_an_aggregate
-- @error: 42000
SELECT * FROM (SELECT status, shipping_method, total FROM orders) AS o PIVOT (- MIN(total) FOR shipping_method IN ('post', 'courier', 'pickup')) AS p;

-- @name: in_list_mixing_numbers_and_a_date
-- @error: 22018
SELECT cust_no FROM customers WHERE cust_no IN (689, DATE '2020-01-01', 37);

-- @name: number_compared_with_a_date
-- @error: 22018
SELECT cust_no FROM customers WHERE cust_no = DATE '2020-01-01';

-- @name: number_compared_with_a_date_sub_query
-- @error: 22018
SELECT cust_no FROM customers WHERE cust_no = ANY (SELECT placed FROM orders);

-- An UNPIVOT label is one value for every row; one that reads a column is refused.
-- @name: unpivot_label_reading_a_column
-- @error: 42000
SELECT u.field, u.val FROM (SELECT _id, status, coupon FROM orders WHERE _id <= 40) AS d UNPIVOT (val FOR field IN (status AS status, coupon)) AS u;

-- @name: unpivot_label_reading_a_column_under_an_outer_join
-- @error: 42000
SELECT c.cust_no, u.field, u.val FROM customers c LEFT JOIN (SELECT _id, cust_no, status, coupon FROM orders WHERE _id <= 40) AS d UNPIVOT (val FOR field IN (status, coupon AS 'c' || coupon)) AS u ON u.cust_no = c.cust_no WHERE c.cust_no < 20;

-- A label computed from constants, or by a sub-query of its own, is a constant.
-- @name: unpivot_label_from_a_sub_query
-- @unordered
-- @departure: SQLite has no UNPIVOT
-- @sqlite: SELECT (SELECT MIN(name) FROM customers) AS field, status AS val FROM orders WHERE _id <= 10 AND status IS NOT NULL UNION ALL SELECT 'coupon', coupon FROM orders WHERE _id <= 10 AND coupon IS NOT NULL
SELECT u.field, u.val FROM (SELECT _id, status, coupon FROM orders WHERE _id <= 10) AS d UNPIVOT (val FOR field IN (status AS (SELECT MIN(name) FROM customers), coupon)) AS u;

-- @name: unpivot_label_with_an_aggregate
-- @error: 42000
SELECT u.field, u.val FROM (SELECT _id, status, coupon FROM orders WHERE _id <= 10) AS d UNPIVOT (val FOR field IN (status AS COUNT(*), coupon AS MAX(1))) AS u;

-- An UNPIVOT in a statement with markers (the statement is copied for its execution).
-- @name: unpivot_with_a_parameter_in_its_operand
-- @params: [10]
-- @departure: SQLite has no UNPIVOT
-- @sqlite: SELECT _id, field, val FROM (SELECT _id, 'n' AS field, _id AS val FROM orders UNION ALL SELECT _id, 'big', _id * 10000000000 FROM orders) WHERE _id <= ?
SELECT u._id, u.field, u.val FROM (SELECT _id, CAST(_id AS BIGINT) AS n, CAST(_id AS BIGINT) * 10000000000 AS big FROM orders WHERE _id <= ?) AS d UNPIVOT (val FOR field IN (n, big)) AS u;

-- @name: unpivot_over_join_with_a_parameter_outside
-- @params: [30]
-- @departure: SQLite has no UNPIVOT
-- @sqlite: SELECT _id, field, val FROM (SELECT o._id, 'status' AS field, o.status AS val FROM orders o JOIN customers c ON c.cust_no = o.cust_no WHERE o.status IS NOT NULL UNION ALL SELECT o._id, 'name', c.name FROM orders o JOIN customers c ON c.cust_no = o.cust_no WHERE c.name IS NOT NULL) WHERE _id <= ?
SELECT u._id, u.field, u.val FROM (SELECT _id, cust_no, status FROM orders) o JOIN (SELECT cust_no AS k, name FROM customers) c ON c.k = o.cust_no UNPIVOT (val FOR field IN (o.status, c.name)) AS u WHERE u._id <= ?;

-- A sign over text is refused as the engine refuses it, whether the filter
-- would go to the server or not.
-- @name: negated_text_in_a_filter
-- @error: 42000
SELECT cust_no FROM customers WHERE - ' ' = cust_no;

-- Statements the grammar reads and the engine does not run: an optional
-- feature not implemented.
-- @name: create_view_not_supported
-- @error: HYC00
CREATE VIEW v AS SELECT cust_no FROM customers;

-- @name: named_parameter_not_supported
-- @error: HYC00
SELECT cust_no FROM customers WHERE cust_no = 1 AND : name = 2;

-- An escape clause with a keyword the driver does not know is a syntax
-- error marked behind the keyword.
-- @name: unknown_escape_keyword
-- @error: 42000
SELECT c.cust_no FROM {b2 customers c LEFT OUTER JOIN orders o ON o.cust_no = c.cust_no};

-- A function of dates or times over a number is refused when the statement
-- is prepared, not when its value is read.
-- @name: hour_of_an_integer
-- @error: 22018
SELECT HOUR(cust_no) FROM customers;

-- SQL negates numbers and intervals only: a sign over a date, time,
-- timestamp, BIT, binary value or GUID is refused when the statement is
-- prepared, whether the filter would go to the server or not (a negated
-- date was once the year -2020, which clients cannot read).
-- @name: negated_date
-- @error: 42000
SELECT - CAST(created AS DATE) AS d FROM customers;

-- @name: negated_date_literal
-- @error: 42000
SELECT - {d '2020-01-01'} AS d FROM customers WHERE cust_no = 1;

-- @name: negated_timestamp_in_a_filter
-- @error: 42000
SELECT cust_no FROM customers WHERE - created < {ts '2020-01-01 00:00:00'};

-- A marker beside a timestamp is a timestamp.
-- @name: negated_marker_beside_a_timestamp
-- @params: ["2020-01-01 00:00:00"]
-- @error: 42000
SELECT cust_no FROM customers WHERE created = - ?;

-- @name: negated_time
-- @error: 42000
SELECT - {t '10:11:12'} AS t FROM customers WHERE cust_no = 1;

-- @name: negated_bit
-- @error: 42000
SELECT cust_no FROM customers WHERE - active = 0;

-- @name: negated_binary
-- @error: 42000
SELECT - avatar AS a FROM customers;

-- @name: negated_guid
-- @error: 42000
SELECT - {guid '00000000-0000-0000-0000-000000000001'} AS g FROM customers WHERE cust_no = 1;

-- Nothing subtracts between text and a datetime.
-- @name: text_minus_a_timestamp
-- @error: 42000
SELECT CAST(name AS VARCHAR(20)) - created AS d FROM customers;

-- @name: timestamp_minus_text
-- @error: 42000
SELECT placed - CAST('2020-01-01' AS CHAR(10)) AS d FROM orders;

-- The date and time functions refuse arguments of other kinds when the
-- statement is prepared, with the argument's position and type (once a
-- typing failure: "precision 10 exceeds 9").
-- @name: timestampadd_to_an_integer
-- @error: 22018
SELECT {fn TIMESTAMPADD(SQL_TSI_DAY, cust_no, cust_no)} AS t FROM customers;

-- @name: timestampadd_to_a_double_in_a_filter
-- @error: 22018
SELECT cust_no FROM customers WHERE {fn TIMESTAMPADD(SQL_TSI_FRAC_SECOND, 1, balance)} IS NOT NULL;

-- @name: timestampadd_to_a_guid
-- @error: 22018
SELECT {fn TIMESTAMPADD(SQL_TSI_DAY, 1, {guid '00000000-0000-0000-0000-000000000001'})} AS t FROM customers;

-- @name: timestampadd_of_a_multi_field_interval
-- @error: 22018
SELECT {fn TIMESTAMPADD(SQL_TSI_MONTH, INTERVAL '1-2' YEAR TO MONTH, created)} AS t FROM customers;

-- @name: cast_of_a_multi_field_interval_to_a_number
-- @error: 07006
SELECT CAST(INTERVAL '1-2' YEAR TO MONTH AS INTEGER) AS n FROM customers WHERE cust_no = 1;

-- @name: extract_of_a_field_the_interval_lacks
-- @error: 42000
SELECT EXTRACT(YEAR FROM INTERVAL '3' DAY) AS y FROM customers WHERE cust_no = 1;

-- @name: current_timestamp_beyond_nine_digits
-- @error: 42000
SELECT CURRENT_TIMESTAMP(10) AS t FROM customers WHERE cust_no = 1;

-- The numeric functions compute over doubles and exact numbers, and no
-- interval converts to a double: an interval is refused when the statement
-- is prepared (it once failed at the first fetch with HY000).
-- @name: abs_of_an_interval
-- @error: 22018
SELECT ABS(INTERVAL '3' DAY) AS a FROM customers WHERE cust_no = 1;

-- @name: floor_of_an_interval_in_a_filter
-- @error: 22018
SELECT cust_no FROM customers WHERE FLOOR(INTERVAL '3' DAY) = 3;

-- @name: mod_by_an_interval
-- @error: 22018
SELECT MOD(cust_no, INTERVAL '4' DAY) AS m FROM customers;

-- The store writes no row that may be either an insert or an update.
-- @name: upsert_refused_by_the_store
-- @error: HYC00
UPSERT t3 SET g = 5 WHERE g = 7;
