-- Groupings the data store sends to MongoDB with the pass-down on: keys of
-- every plain type the server groups as the engine does (integers, doubles,
-- exact numbers, timestamps, bits), groupings over array tables (their
-- array unwound), sums of literals and exact numbers, a SUM over groups
-- whose values are all NULL, and groupings under a WHERE the server takes
-- whole. The rows must be the engine's.

-- @name: pdg_double_key
SELECT balance, COUNT(*) FROM customers WHERE cust_no < 40 GROUP BY balance;

-- @name: pdg_double_key_of_mixed_numbers
SELECT value, COUNT(*), MIN(seq) FROM events GROUP BY value;

-- @name: pdg_decimal_key_and_sum
SELECT lifetime_value, COUNT(*), SUM(lifetime_value) FROM customers WHERE cust_no < 30 GROUP BY lifetime_value;

-- @name: pdg_decimal_count_min_max
SELECT COUNT(lifetime_value), MIN(lifetime_value), MAX(lifetime_value) FROM customers;

-- @name: pdg_timestamp_key
SELECT created, COUNT(*) FROM customers WHERE cust_no < 25 GROUP BY created;

-- @name: pdg_bit_key_with_aggregates
SELECT active, COUNT(*), SUM(age), AVG(age), MIN(created), MAX(balance) FROM customers GROUP BY active;

-- @name: pdg_text_key
SELECT kind, COUNT(*), AVG(value) FROM events GROUP BY kind;

-- @name: pdg_array_table_key
SELECT qty, COUNT(*), SUM(price), MIN(price), MAX(price) FROM orders_items GROUP BY qty;

-- @name: pdg_array_table_parent_key
SELECT _id, COUNT(*), SUM(qty) FROM orders_items WHERE _id < 30 GROUP BY _id;

-- @name: pdg_array_table_no_key
SELECT COUNT(*), COUNT(sku), SUM(qty), AVG(qty) FROM orders_items;

-- @name: pdg_array_of_documents_or_values
SELECT COUNT(*), COUNT(a), SUM(a), MAX(a) FROM events_payload;

-- @name: pdg_array_of_bits
SELECT events_flags, COUNT(*) FROM events_flags GROUP BY events_flags;

-- @name: pdg_sum_of_literals
SELECT COUNT(*), SUM(2), SUM(1.5), SUM(cust_no) FROM customers;

-- @name: pdg_sum_of_literal_per_group
SELECT active, SUM(3), COUNT(1) FROM customers GROUP BY active;

-- @name: pdg_sum_over_all_null_group
SELECT age, SUM(age), COUNT(age), AVG(age) FROM customers WHERE age IS NULL GROUP BY age;

-- @name: pdg_sum_of_nothing
SELECT SUM(age), AVG(age), MAX(age) FROM customers WHERE age IS NULL;

-- @name: pdg_filtered_group
SELECT age, COUNT(*) FROM customers WHERE name LIKE 'B%' GROUP BY age;

-- @name: pdg_filtered_group_by_parameter
-- @params: [100]
SELECT active, COUNT(*), SUM(age) FROM customers WHERE cust_no > ? GROUP BY active;

-- @name: pdg_having_on_a_sum
SELECT age, SUM(age) FROM customers GROUP BY age HAVING SUM(age) > 300;

-- @name: pdg_two_keys
SELECT active, age, COUNT(*) FROM customers WHERE cust_no < 60 GROUP BY active, age;

-- A condition on a column of a grouped derived table passed onto the
-- pipeline: the column of the select list names the pipeline output it
-- reads, also where the list repeats or reorders the grouping's outputs.

-- @name: pdg_filter_on_a_repeated_key
SELECT d.c0, d.c1 FROM (SELECT age AS c0, age AS c1, age AS c2 FROM customers GROUP BY age) d WHERE d.c2 >= 40;

-- @name: pdg_filter_on_keys_listed_in_another_order
SELECT d.c0, d.c1 FROM (SELECT age AS c0, cust_no AS c1 FROM customers GROUP BY cust_no, age) d WHERE d.c0 > 40;

-- @name: pdg_filter_on_a_repeated_count_beside_its_key
SELECT d.c0, d.c3 FROM (SELECT age AS c0, COUNT(*) AS c1, age AS c2, COUNT(*) AS c3 FROM customers GROUP BY age) d WHERE d.c2 > 30 AND d.c3 > 1;

-- @name: pdg_outer_join_on_a_repeated_key
SELECT c.cust_no, d.c1 FROM (SELECT age AS c0, age AS c1, age AS c2 FROM customers GROUP BY age) d RIGHT JOIN customers c ON d.c1 > 50 AND d.c0 = c.age WHERE c.cust_no < 30;

-- @name: pdg_filter_on_a_repeated_ungrouped_count
SELECT d.c0, d.c1 FROM (SELECT COUNT(*) AS c0, MAX(age) AS c1, COUNT(*) AS c2 FROM customers) d WHERE d.c2 >= 1;

-- An ungrouped aggregation keeps its condition with the engine: a filter
-- that drops the server's one row must not bring back the row of no input.

-- @name: pdg_filter_dropping_the_ungrouped_row
SELECT d.c0 FROM (SELECT COUNT(*) AS c0 FROM customers) d WHERE d.c0 < 2;

-- @name: pdg_null_test_dropping_the_ungrouped_row
SELECT d.c0 FROM (SELECT COUNT(*) AS c0, MAX(age) AS c1 FROM customers) d WHERE d.c1 IS NULL;
